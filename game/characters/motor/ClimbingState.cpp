/*
 * Moves a body along a ladder by setting its velocity and rotation directly while the motor's
 * collision and ground solving are off. Each step UpdateRotation and UpdateVelocity act on the
 * current sub-state, and AfterCharacterUpdate then decides whether to go on to the next one. The
 * glides on and off share one timer, one start pose and one target pose, so SetState has to run
 * whenever a glide begins.
 */
#include "game/characters/motor/ClimbingState.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/scene/Transform.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/IStateInput.h"
#include "game/characters/motor/StateMachine.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
namespace vec = engine::vec;
namespace quat = engine::quat;

ClimbingState::ClimbingState(engine::motor::CharacterMotor& motor, const CharacterControllerData& data,
                             CharacterCasts& casts)
    : _motor(motor), _data(data), _casts(casts) {}

float ClimbingState::GetMaxSpeed() { return _data.climbingSpeed; }

bool ClimbingState::TryEnterClimbingState(IStateInput& inputs) {
    if (!inputs.Interact() || !StateMachine) return false;
    KLadder* ladder = _casts.TryGetLadder<KLadder>();
    if (!ladder) return false;
    // Set before the transition because OnEnterState reads it to find the anchor point.
    _ladder = ladder;
    StateMachine->TransitionTo(*this);
    return true;
}

void ClimbingState::SetState(LadderClimbingState state) {
    _state = state;
    // Restarting the timer and taking the current pose together makes the next glide begin exactly
    // where the body is, without a jump.
    _anchoringTimer = 0.0f;
    _anchoringStartPosition = _motor->TransientPosition();
    _anchoringStartRotation = _motor->TransientRotation();
}

void ClimbingState::Release(const Vector3& position, const Quaternion& rotation) {
    SetState(LadderClimbingState::DeAnchoring);
    _ladderTargetPosition = position;
    _ladderTargetRotation = rotation;
}

void ClimbingState::ReleaseAt(engine::Transform* point) {
    if (point)
        Release(point->GetPosition(), point->GetRotation());
    else
        Release(_motor->TransientPosition(), _rotationBeforeClimbing);
}

float ClimbingState::GlideProgress() const {
    // Also keeps the division below away from zero. Otherwise 0.125 s into a glide of 0.25 s gives
    // 0.5.
    if (!(_data.anchoringDuration > 0.0f)) return 1.0f;
    return Mathf::Clamp01(_anchoringTimer / _data.anchoringDuration);
}

void ClimbingState::OnEnterState(AbstractState* previousState) {
    engine::motor::CharacterMotor& motor = *_motor;
    // Taken before the climb turns the body, since a release without a release point turns it back
    // to this.
    _rotationBeforeClimbing = motor.TransientRotation();
    motor.SetCollisionSolving(false);
    motor.SetGroundSolving(false);
    SetState(LadderClimbingState::Anchoring);
    if (KLadder* ladder = _ladder.Get()) {
        _ladderTargetRotation = ladder->GetTransform().GetRotation();
        _ladderTargetPosition =
            ladder->ClosestPointOnLadderSegment(motor.TransientPosition(), _onLadderSegmentState);
    } else {
        // Entered without a ladder: nothing to climb, so the glide off starts at once.
        _onLadderSegmentState = 0.0f;
        Release(motor.TransientPosition(), _rotationBeforeClimbing);
    }
    AbstractState::OnEnterState(previousState);
}

void ClimbingState::OnExitState(AbstractState* nextState) {
    // Undoes what OnEnterState switched off; without this the next state would move through walls
    // and find no ground.
    _motor->SetCollisionSolving(true);
    _motor->SetGroundSolving(true);
    AbstractState::OnExitState(nextState);
}

void ClimbingState::SetInputs(IStateInput& inputs) {
    AbstractState::SetInputs(inputs);
    // The base call can leave this state, and a state that is no longer active must not start a
    // release.
    if (!IsActive()) return;
    engine::motor::CharacterMotor& motor = *_motor;
    // A second press lets go where the body is, turned back as it was before the climb.
    if (inputs.Interact()) Release(motor.TransientPosition(), _rotationBeforeClimbing);
    _ladderUpDownInput = inputs.CalculateLadderAxis(motor.CharacterForward());
}

void ClimbingState::UpdateRotation(Quaternion& rotation, float /*deltaTime*/) {
    if (_state == LadderClimbingState::Climbing) {
        if (KLadder* ladder = _ladder.Get()) rotation = ladder->GetTransform().GetRotation();
        return;
    }
    rotation = quat::Slerp(_anchoringStartRotation, _ladderTargetRotation, GlideProgress());
}

void ClimbingState::UpdateVelocity(Vector3& velocity, float deltaTime) {
    // Stays zero if the ladder vanished in mid-climb: the body rests for this step and
    // AfterCharacterUpdate releases it.
    velocity = vec::Zero;
    engine::motor::CharacterMotor& motor = *_motor;
    if (_state == LadderClimbingState::Climbing) {
        // Any input climbs at full speed in its direction.
        if (KLadder* ladder = _ladder.Get())
            velocity =
                vec::Normalized(ladder->GetTransform().Up() * _ladderUpDownInput) * _data.climbingSpeed;
        return;
    }
    const Vector3 target = vec::Lerp(_anchoringStartPosition, _ladderTargetPosition, GlideProgress());
    // Measured from where the body is now, not from the glide's start, so each step aims at the
    // point on the line that the timer calls for.
    velocity = motor.GetVelocityForMovePosition(motor.TransientPosition(), target, deltaTime);
}

void ClimbingState::AfterCharacterUpdate(float deltaTime) {
    AbstractState::AfterCharacterUpdate(deltaTime);
    if (!IsActive()) return;
    if (_state == LadderClimbingState::Anchoring || _state == LadderClimbingState::Climbing) {
        // Only these two sub-states need the ladder; a glide off already has its target and
        // finishes without it.
        if (!_ladder) {
            Release(_motor->TransientPosition(), _rotationBeforeClimbing);
            return;
        }
    }
    if (_state == LadderClimbingState::Climbing) {
        KLadder& ladder = *_ladder;
        // Called for the value it writes to _onLadderSegmentState. At 0.06 the body leaves by the
        // top, at -0.06 by the bottom, and at 0.05 it keeps climbing.
        ladder.ClosestPointOnLadderSegment(_motor->TransientPosition(), _onLadderSegmentState);
        if (std::abs(_onLadderSegmentState) > ReleaseDistance)
            ReleaseAt(_onLadderSegmentState > 0.0f ? ladder.TopReleasePoint() : ladder.BottomReleasePoint());
        return;
    }
    // Tested before the timer advances, so the sub-state changes only after a step that moved with
    // full progress. With 0.25 s and steps of 0.125 s, three steps run at progress 0, 0.5 and 1,
    // and the third one ends the glide.
    if (_anchoringTimer >= _data.anchoringDuration) {
        if (_state == LadderClimbingState::Anchoring)
            SetState(LadderClimbingState::Climbing);
        else if (_state == LadderClimbingState::DeAnchoring)
            SetState(LadderClimbingState::UnClimbing);
    }
    _anchoringTimer += deltaTime;
}

}  // namespace game
