#include "game/core/utils/MinMax.h"

#include <limits>

#include "engine/core/Random.h"

namespace game {

float MinMaxFloat::Rand() const { return engine::Random::Current().Range(min, max); }

float MinMaxInt::Rand() const {
    engine::Random& random = engine::Random::Current();
    if (max == std::numeric_limits<int32_t>::max()) {
        // The exclusive bound max + 1 does not exist: draw from [min - 1, max) and shift.
        if (min == std::numeric_limits<int32_t>::min()) return static_cast<float>(random.Range(min, max));
        return static_cast<float>(random.Range(min - 1, max) + 1);
    }
    return static_cast<float>(random.Range(min, max + 1));
}

}  // namespace game
