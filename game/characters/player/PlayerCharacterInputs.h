#pragma once

#include "engine/math/Types.h"
#include "game/characters/motor/IStateInput.h"

namespace game {

// One frame of the local player's wishes, written by the player control every frame and read
// by the body's movement states. Walking follows the camera's heading, never its pitch;
// swimming follows the pitch too.
class PlayerCharacterInputs final : public IStateInput {
public:
    engine::Quaternion ViewRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float MoveAxisForward = 0.0f;
    float MoveAxisRight = 0.0f;

    bool Interact() const override { return _interact; }
    bool JumpDown() const override { return _jumpDown; }
    bool CrouchDown() const override { return _crouchDown; }
    bool CrouchUp() const override { return _crouchUp; }
    bool JumpHeld() const override { return _jumpHeld; }
    bool CrouchHeld() const override { return _crouchHeld; }
    bool SprintHeld() const override { return _sprintHeld; }

    void SetInteract(bool value) { _interact = value; }
    void SetJumpDown(bool value) { _jumpDown = value; }
    void SetCrouchDown(bool value) { _crouchDown = value; }
    void SetCrouchUp(bool value) { _crouchUp = value; }
    void SetJumpHeld(bool value) { _jumpHeld = value; }
    void SetCrouchHeld(bool value) { _crouchHeld = value; }
    void SetSprintHeld(bool value) { _sprintHeld = value; }

    MovingData CalculateGroundedVectors(const engine::Vector3& localUp) const override;
    MovingData CalculateUngroundedVectors(const engine::Vector3& localUp) const override;
    float CalculateLadderAxis(const engine::Vector3& localForward) const override;

private:
    bool _interact = false;
    bool _jumpDown = false;
    bool _crouchDown = false;
    bool _crouchUp = false;
    bool _jumpHeld = false;
    bool _crouchHeld = false;
    bool _sprintHeld = false;
};

}  // namespace game
