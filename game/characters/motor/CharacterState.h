#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace game {

// The movement state a body reports (animators, network code). The values are sent on the
// wire.
enum class CharacterState : int32_t {
    None = 0,
    Standing = 1,
    Crouching = 2,
    Swimming = 3,
    NoClip = 4,
    Charging = 5,
    Climbing = 6,
};

// One frame's movement wish: the world-space movement (its length the input's strength) and
// the direction the body should face.
struct MovingData {
    engine::Vector3 MoveVector{0.0f, 0.0f, 0.0f};
    engine::Vector3 LookVector{0.0f, 0.0f, 0.0f};
};

// A capsule's size: its centre `yOffset` above the character's origin.
struct CharacterDimensions {
    float radius = 0.0f;
    float height = 0.0f;
    float yOffset = 0.0f;
    ENGINE_FIELDS(CharacterDimensions, radius, height, yOffset)
};

}  // namespace game
