#pragma once

#include <string>
#include <utility>

#include "engine/core/Exceptions.h"
#include "game/core/utils/OrderedMap.h"

namespace game {

class ListExtensions {
public:
    // Every item under keySelector(item), in list order. A repeated key throws
    // engine::ArgumentException.
    template <class Map, class List, class KeySelector>
    static Map AsDictionary(const List& list, KeySelector keySelector) {
        Map dictionary;
        for (const auto& item : list)
            if (!dictionary.TryAdd(keySelector(item), item))
                throw engine::ArgumentException("An item with the same key has already been added.");
        return dictionary;
    }
};

}  // namespace game
