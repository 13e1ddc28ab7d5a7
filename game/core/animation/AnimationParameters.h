#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/tween/Ease.h"
#include "game/core/animation/EasingMap.h"

namespace game {

// How one leaf animation runs: time base, start, length, delay, curve and looping.
struct AnimationParameters {
    bool ignoreTimeScale = false;
    bool isRelative = false;
    float duration = 0.0f;
    float delay = 0.0f;
    EasingName easingName = EasingName::EaseInOut;
    // 0 none, 1 loop (start again from the beginning), 2 ping-pong (forward, then backward).
    int32_t loopType = 0;

    engine::tween::Ease Easing() const { return EasingMap::GetEasing(easingName); }
    bool ObeyTimeScale() const { return !ignoreTimeScale; }
    bool IsRelative() const { return isRelative; }
    float Duration() const { return duration; }
    float Delay() const { return delay; }
    int32_t LoopType() const { return loopType; }
    void SetDuration(float value) { duration = value; }
    void SetDelay(float value) { delay = value; }

    ENGINE_FIELDS(AnimationParameters, ignoreTimeScale, isRelative, duration, delay, easingName, loopType)
};

}  // namespace game
