#pragma once

#include <cstdint>
#include <map>

#include "engine/tween/Ease.h"

namespace game {

enum class EasingName : int32_t {
    EaseLinear = 0,
    EaseIn = 1,
    EaseInStrong = 2,
    EaseOut = 3,
    EaseOutStrong = 4,
    EaseInOut = 5,
    EaseInOutStrong = 6,
    EaseInBack = 7,
    EaseOutBack = 8,
    EaseInOutBack = 9,
    EaseSpring = 10,
    EaseBounce = 11,
    EaseWobble = 12,
};

// The ease curve of each name; "strong" is the steeper quartic, the plain ones quadratic.
class EasingMap {
public:
    static const std::map<EasingName, engine::tween::Ease> Easings;

    // The in-out curve for a value outside the map (data may hold any number).
    static engine::tween::Ease GetEasing(EasingName name);
};

}  // namespace game
