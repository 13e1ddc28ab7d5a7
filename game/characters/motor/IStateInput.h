#pragma once

#include "engine/math/Types.h"
#include "game/characters/motor/CharacterState.h"

namespace game {

// What a movement state reads of one frame's input. The Down and Up answers mean pressed or
// released this frame, the Held ones down now.
class IStateInput {
public:
    virtual ~IStateInput() = default;
    virtual bool Interact() const = 0;
    virtual bool JumpDown() const = 0;
    virtual bool JumpHeld() const = 0;
    virtual bool CrouchDown() const = 0;
    virtual bool CrouchUp() const = 0;
    virtual bool CrouchHeld() const = 0;
    virtual bool SprintHeld() const = 0;
    // Movement on the ground plane.
    virtual MovingData CalculateGroundedVectors(const engine::Vector3& localUp) const = 0;
    // Free movement in three dimensions (swimming).
    virtual MovingData CalculateUngroundedVectors(const engine::Vector3& localUp) const = 0;
    // Up or down the ladder, positive up.
    virtual float CalculateLadderAxis(const engine::Vector3& localForward) const = 0;
};

}  // namespace game
