#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Random.h"

namespace game {

// A tuning range of data assets (sound volume and pitch, delays, damage).
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;

    // Uniform from min to max, both included.
    float Rand() const { return engine::Random::Current().Range(min, max); }
    bool InRange(float value) const { return min <= value && value <= max; }

    ENGINE_FIELDS(MinMaxFloat, min, max)
};

}  // namespace game
