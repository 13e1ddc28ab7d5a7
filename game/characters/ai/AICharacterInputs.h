#pragma once

#include "engine/math/Types.h"
#include "game/characters/motor/CharacterState.h"
#include "game/characters/motor/IStateInput.h"

namespace game {

// One frame of a monster's wishes, written by its agent in world space and read by the body's
// standing state.
class AICharacterInputs final : public IStateInput {
public:
    // `MoveVector` is used as written; `LookVector` is flattened onto the ground plane.
    game::MovingData MovingData;

    bool Interact() const override { return _interact; }
    bool JumpDown() const override { return _jumpDown; }
    bool JumpHeld() const override { return _jumpHeld; }
    bool CrouchDown() const override { return _crouchDown; }
    bool CrouchUp() const override { return _crouchUp; }
    bool CrouchHeld() const override { return _crouchHeld; }
    bool SprintHeld() const override { return _sprintHeld; }

    void SetInteract(bool value) { _interact = value; }
    void SetJumpDown(bool value) { _jumpDown = value; }
    void SetJumpHeld(bool value) { _jumpHeld = value; }
    void SetCrouchDown(bool value) { _crouchDown = value; }
    void SetCrouchUp(bool value) { _crouchUp = value; }
    void SetCrouchHeld(bool value) { _crouchHeld = value; }
    void SetSprintHeld(bool value) { _sprintHeld = value; }

    game::MovingData CalculateGroundedVectors(const engine::Vector3& localUp) const override;
    game::MovingData CalculateUngroundedVectors(const engine::Vector3& localUp) const override;
    // Monsters never climb; the agreement of the move and look directions, for completeness.
    float CalculateLadderAxis(const engine::Vector3& localForward) const override;

private:
    bool _interact = false;
    bool _jumpDown = false;
    bool _jumpHeld = false;
    bool _crouchDown = false;
    bool _crouchUp = false;
    bool _crouchHeld = false;
    bool _sprintHeld = false;
};

}  // namespace game
