#pragma once

#include "engine/math/Types.h"

namespace game {

// Where and how to set a unit down. Position and Rotation mean nothing without HasResult.
struct PlaceResult {
    bool HasResult = false;
    engine::Vector3 Position{0.0f, 0.0f, 0.0f};
    engine::Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
