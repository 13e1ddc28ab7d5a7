#pragma once

#include <cstdint>

#include "engine/core/Fields.h"

namespace game {

// A tuning range (volumes, pitches, distances, delays, damage).
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;

    // Uniform from min to max, both included, from the random source of the running game.
    float Rand() const;
    bool InRange(float value) const { return min <= value && value <= max; }

    ENGINE_FIELDS(MinMaxFloat, min, max)
};

struct MinMaxInt {
    int32_t min = 0;
    int32_t max = 0;

    // A uniform integer from min to max, both included, as a float (min when max < min).
    float Rand() const;

    ENGINE_FIELDS(MinMaxInt, min, max)
};

}  // namespace game
