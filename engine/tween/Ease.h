#pragma once

#include <cstdint>

namespace engine::tween {

// The shape of one pass: maps linear progress in [0, 1] to eased progress. Every curve starts
// at 0 and ends at 1; back, elastic, spring and wobble leave [0, 1] in between (the value
// overshoots), the others stay inside it.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    // Rushes past the end, swings back and settles on it with a fading oscillation.
    Spring,
    // Follows the straight path while swinging to either side of it, the swing fading out
    // towards the end.
    Wobble,
};

inline constexpr int32_t EaseCount = static_cast<int32_t>(Ease::Wobble) + 1;

// Eased progress of `t`; t is clamped to [0, 1] first, so both ends are exact.
float Evaluate(Ease ease, float t);

const char* ToString(Ease ease);

}  // namespace engine::tween
