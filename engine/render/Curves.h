#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace engine::render {

// A value over time drawn through keys: straight between neighbouring keys, held flat before
// the first and after the last. Keys are taken in time order whatever order a file gives.
// An empty curve reads 0.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;

    ENGINE_FIELDS(CurveKey, time, value)
};

struct AnimationCurve {
    std::vector<CurveKey> keys;

    float Evaluate(float time) const;

    ENGINE_FIELDS(AnimationCurve, keys)
};

// A colour over a 0..1 position, with the curve's rules per channel (alpha included). An empty
// gradient reads opaque white.
struct GradientKey {
    float time = 0.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    ENGINE_FIELDS(GradientKey, time, color)
};

struct Gradient {
    std::vector<GradientKey> colorKeys;

    Color Evaluate(float time) const;

    ENGINE_FIELDS(Gradient, colorKeys)
};

}  // namespace engine::render
