/*
 * Translates controller velocity and player state events into animator parameters. Each velocity
 * is rotated into the animator's axes, divided by the top speed, capped at length 1 and split over
 * three axis objects, which decide when a parameter really changes. Their change events are
 * forwarded through this object's own float event, while state changes go straight to the animator
 * and the int event. The values are also stored, so they can be read even when there is no
 * animator.
 */
#include "game/characters/player/PlayerCharacterAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/player/PlayerCharacterEvents.h"

namespace game {

const int32_t PlayerCharacterAnimator::CharacterState =
    engine::anim::Animator::StringToHash("CharacterState");
const int32_t PlayerCharacterAnimator::MoveSpeedX = engine::anim::Animator::StringToHash("MoveSpeedX");
const int32_t PlayerCharacterAnimator::MoveSpeedY = engine::anim::Animator::StringToHash("MoveSpeedY");
const int32_t PlayerCharacterAnimator::MoveSpeedZ = engine::anim::Animator::StringToHash("MoveSpeedZ");

PlayerCharacterAnimator::PlayerCharacterAnimator(IControllerSubscriptions& controllerSubscriptions,
                                                 IPlayerSubscriptions& playerSubscriptions,
                                                 engine::anim::Animator* animator)
    : _animator(animator),
      _transform(animator ? &animator->GetTransform() : nullptr),
      _speedAxisX(animator, MoveSpeedX),
      _speedAxisY(animator, MoveSpeedY),
      _speedAxisZ(animator, MoveSpeedZ) {
    _subscriptions.push_back(controllerSubscriptions.OnVelocityUpdatedEvent().Connect(
        this, &PlayerCharacterAnimator::OnVelocityUpdated));
    _subscriptions.push_back(playerSubscriptions.OnEnterStandingStateEvent().Connect(
        this, &PlayerCharacterAnimator::SetStandingState));
    _subscriptions.push_back(playerSubscriptions.OnEnterCrouchingStateEvent().Connect(
        this, &PlayerCharacterAnimator::SetCrouchingState));
    _subscriptions.push_back(playerSubscriptions.OnEnterSwimmingStateEvent().Connect(
        this, &PlayerCharacterAnimator::SetSwimmingState));
    _subscriptions.push_back(playerSubscriptions.OnEnterClimbingStateEvent().Connect(
        this, &PlayerCharacterAnimator::SetClimbingState));
    _subscriptions.push_back(
        playerSubscriptions.OnEnterDeadStateEvent().Connect(this, &PlayerCharacterAnimator::SetDeadState));
    // The axes have already raised their initial zero, so it is not forwarded; a listener that
    // joins later can read it from GetFloatParameters.
    for (PlayerCharacterAnimationAxis* axis : {&_speedAxisX, &_speedAxisY, &_speedAxisZ})
        _subscriptions.push_back(axis->OnFloatParameterChangedEvent.Connect(
            this, &PlayerCharacterAnimator::OnSpeedParameterChanged));
    SetCharacterState(StandingState);
}

// Releases the handles for the outside events and for the three axes alike; the stored state and
// speeds stay readable.
void PlayerCharacterAnimator::Dispose() { _subscriptions.clear(); }

// Does not compare with the current state, so entering the same state twice sets the parameter and
// raises the event twice.
void PlayerCharacterAnimator::SetCharacterState(int32_t state) {
    _characterState = state;
    if (engine::anim::Animator* animator = _animator.Get()) animator->SetInteger(CharacterState, state);
    OnIntParameterChangedEvent.Raise(CharacterState, state);
}

std::map<int32_t, int32_t> PlayerCharacterAnimator::GetIntParameters() const {
    return {{CharacterState, _characterState}};
}

std::map<int32_t, float> PlayerCharacterAnimator::GetFloatParameters() const {
    return {{MoveSpeedX, GetMoveSpeedX()}, {MoveSpeedY, GetMoveSpeedY()}, {MoveSpeedZ, GetMoveSpeedZ()}};
}

// Idle needs all three axes, while run needs just one; both read the committed class, so they lag
// behind the raw velocity by the axis delay.
bool PlayerCharacterAnimator::IsIdle() const {
    return _speedAxisX.IsIdle() && _speedAxisY.IsIdle() && _speedAxisZ.IsIdle();
}

bool PlayerCharacterAnimator::IsRun() const {
    return _speedAxisX.IsRun() || _speedAxisY.IsRun() || _speedAxisZ.IsRun();
}

void PlayerCharacterAnimator::OnVelocityUpdated(const engine::Vector3& velocity, float maxSpeed,
                                                float deltaTime) {
    const engine::Transform* transform = _transform.Get();
    const engine::Vector3 local =
        transform ? engine::quat::Inverse(transform->GetRotation()) * velocity : velocity;
    // A state without a speed (0) has no meaningful ratio: the body reads as still rather
    // than as a NaN or infinite speed.
    engine::Vector3 v = maxSpeed > 0.0f ? local / maxSpeed : engine::vec::Zero;
    // Scaling the whole vector keeps its direction, which clamping each axis would not. At a
    // maximum of 5, (6, 0, 8) becomes (1.2, 0, 1.6), length 2, and then (0.6, 0, 0.8).
    if (engine::vec::SqrMagnitude(v) > 1.0f) v = engine::vec::Normalized(v);
    _velocity = v;
    // The axes are updated even at zero velocity, because they need the elapsed time to commit a
    // return to idle.
    _speedAxisX.UpdateState(v.x, deltaTime);
    _speedAxisY.UpdateState(v.y, deltaTime);
    _speedAxisZ.UpdateState(v.z, deltaTime);
}

}  // namespace game
