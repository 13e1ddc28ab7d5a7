#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/Random.h"
#include "game/core/utils/SelectingUtils.h"

namespace game {

class SortingUtils {
public:
    // In place, ascending by weight; the order of equal weights is not defined.
    template <class List>
    static void SortByWeights(List& items) {
        std::sort(std::begin(items), std::end(items), [](const auto& a, const auto& b) {
            return weights_detail::WeightOf(a) < weights_detail::WeightOf(b);
        });
    }

    // In place: swaps each position from the back with a random one at or before it. Draws
    // nothing for fewer than two elements.
    template <class List>
    static void Shuffle(List& items) {
        size_t n = std::size(items);
        if (n < 2) return;
        engine::Random& random = engine::Random::Current();
        while (n > 1) {
            const auto k = static_cast<size_t>(random.Range(0, static_cast<int32_t>(n)));
            --n;
            using std::swap;
            swap(items[k], items[n]);
        }
    }
};

}  // namespace game
