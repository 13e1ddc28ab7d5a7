#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"
#include "game/core/utils/IWeight.h"

namespace game {

namespace weights_detail {

// Lists hold weighted entries by value or through a pointer.
template <class T>
float WeightOf(const T& item) {
    if constexpr (std::is_pointer_v<T>)
        return item->GetWeight();
    else if constexpr (requires { item.get(); })
        return item->GetWeight();
    else
        return item.GetWeight();
}

}  // namespace weights_detail

class SelectingUtils {
public:
    // Roulette-wheel choice over the list's weights, in list order; an item chosen uniformly by
    // index when the draw lands on the total or every weight is 0. Throws
    // engine::ArgumentException for an empty list.
    template <class List>
    static auto& SelectOneByWeights(List& items) {
        const size_t count = std::size(items);
        if (count == 0) throw engine::ArgumentException("Cannot select by weights from an empty list");
        float total = 0.0f;
        for (const auto& item : items) total += weights_detail::WeightOf(item);
        engine::Random& random = engine::Random::Current();
        float r = random.Range(0.0f, total);
        for (auto& item : items) {
            const float weight = weights_detail::WeightOf(item);
            if (r < weight) return item;
            r -= weight;
        }
        return items[static_cast<size_t>(random.Range(0, static_cast<int32_t>(count)))];
    }
};

}  // namespace game
