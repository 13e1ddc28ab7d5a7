/*
 * Walks, sprints, crouches, jumps and falls. SetInputs only records wishes, apart from crouching
 * down, which resizes the capsule at once; UpdateVelocity turns the wishes into motion, and
 * AfterCharacterUpdate retires old jump requests and tries to stand up. Jumping rests on a request
 * flag, a consumed flag and two timers shared by these three methods, so a press shortly before
 * landing or shortly after leaving the ground still counts.
 */
#include "game/characters/motor/DefaultState.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/IStateInput.h"
#include "game/characters/motor/MovableLooker.h"

namespace game {

using engine::Mathf;
using engine::Vector3;
namespace vec = engine::vec;

namespace {

// How long a jump keeps the motor from snapping back to the ground it leaves.
constexpr float JumpUngroundTime = 0.1f;

}  // namespace

// The standing size is read from the motor's capsule here, so the state must be built while the
// capsule still has that size.
DefaultState::DefaultState(engine::motor::CharacterMotor& motor, MovableLooker& looker,
                           const CharacterControllerData& data, CharacterCasts& casts)
    : _motor(motor),
      _looker(looker),
      _data(data),
      _casts(casts),
      _standingDimensions{motor.capsuleRadius, motor.capsuleHeight, motor.capsuleYOffset} {}

// The top speed this state can ask for on the ground, also while walking or crouched; the speed in
// use is _speed.
float DefaultState::GetMaxSpeed() { return _data.maxStableSprintSpeed; }

CharacterState DefaultState::GetState() {
    return _isCrouching ? CharacterState::Crouching : CharacterState::Standing;
}

void DefaultState::OnEnterState(AbstractState* previousState) {
    _motor->SetGroundSolving(true);
    // The crouch flags are left as they were: the standing check of a later step clears them.
    SetStanding();
    AbstractState::OnEnterState(previousState);
    OnEnterStandingStateEvent.Raise();
}

void DefaultState::SetInputs(IStateInput& inputs) {
    AbstractState::SetInputs(inputs);
    if (!IsActive()) return;
    _looker.HandleGroundedMovementInput(inputs);
    if (inputs.JumpDown()) {
        // The request is kept with its age, so that it can wait for the ground.
        _timeSinceJumpRequested = 0.0f;
        _jumpRequested = true;
    }
    if (inputs.CrouchDown()) {
        _shouldBeCrouching = true;
        if (!_isCrouching) {
            _isCrouching = true;
            SetCrouching();
            OnEnterCrouchingStateEvent.Raise();
        }
    } else if (inputs.CrouchUp()) {
        // Only the wish changes here. The capsule grows in AfterCharacterUpdate, once there is
        // room.
        _shouldBeCrouching = false;
    }
    _isSprint = false;
    _speed = _data.maxStableMoveSpeed;
    // Decided after the crouch input, so pressing crouch and sprint in the same frame gives the
    // normal speed.
    if (!_isCrouching && inputs.SprintHeld()) {
        _isSprint = true;
        _speed = _data.maxStableSprintSpeed;
    }
}

void DefaultState::UpdateRotation(engine::Quaternion& rotation, float deltaTime) {
    _looker.UpdateLookRotation(rotation, deltaTime);
    _looker.UpdateGravityRotation(rotation);
}

void DefaultState::UpdatePlayerViewRotation(const Vector3& viewDirection) {
    _looker.UpdateViewRotation(viewDirection);
}

// Touching any ground is enough when jumping from slides is allowed; otherwise the ground must be
// stable.
bool DefaultState::CanJumpNow() const {
    const auto& grounding = _motor->Grounding();
    return _data.allowJumpingWhenSliding ? grounding.foundAnyGround : grounding.isStableOnGround;
}

void DefaultState::UpdateVelocity(Vector3& velocity, float deltaTime) {
    engine::motor::CharacterMotor& motor = *_motor;
    const Vector3 up = motor.CharacterUp();
    const auto& grounding = motor.Grounding();
    const Vector3 moveInput = _looker.MoveInputVector();

    // 1. Movement.
    if (grounding.isStableOnGround) {
        const Vector3 groundNormal = grounding.groundNormal;
        // Bends the velocity along the ground but keeps its length, so a change of slope costs no
        // speed.
        velocity = motor.GetDirectionTangentToSurface(velocity, groundNormal) * vec::Magnitude(velocity);
        // The two cross products tilt the input onto the slope while keeping its heading as seen
        // from above; its length is put back afterwards.
        const Vector3 inputRight = vec::Cross(moveInput, up);
        const Vector3 reoriented =
            vec::Normalized(vec::Cross(groundNormal, inputRight)) * vec::Magnitude(moveInput);
        const Vector3 target = reoriented * _speed;
        // The exponential makes the result independent of step length: two steps of 0.01 s close
        // as much of the gap as one of 0.02 s.
        velocity +=
            (target - velocity) * Mathf::Clamp01(1.0f - std::exp(-_data.stableMovementSharpness * deltaTime));
    } else {
        // Without input there is no steering at all; a zero target would brake the body in
        // mid-air.
        if (moveInput != vec::Zero) {
            Vector3 target = moveInput * _data.maxAirMoveSpeed;
            // Air control cannot push the body up unstable ground.
            if (grounding.foundAnyGround) {
                const Vector3 obstruction =
                    vec::Normalized(vec::Cross(vec::Cross(up, grounding.groundNormal), up));
                target = vec::ProjectOnPlane(target, obstruction);
            }
            // Taking out the part along gravity keeps air control from slowing or speeding up the
            // fall.
            const Vector3 difference = vec::ProjectOnPlane(target - velocity, _data.gravity);
            velocity += difference * _data.airAccelerationSpeed * deltaTime;
        }
        velocity += _data.gravity * deltaTime;
        // Dividing, rather than subtracting a share, means that drag can shrink the velocity but
        // not reverse it, however long the step.
        velocity *= 1.0f / (1.0f + _data.drag * deltaTime);
    }

    // 2. Jump.
    _jumpedThisFrame = false;
    _timeSinceJumpRequested += deltaTime;
    // The consumed flag stops a second jump within the grace time after the first one, when the
    // timer alone would still allow it.
    if (_jumpRequested && !_jumpConsumed &&
        (CanJumpNow() || _timeSinceLastAbleToJump <= _data.jumpPostGroundingGraceTime)) {
        Vector3 direction = up;
        // On ground too steep to stand on, the jump pushes away from the slope instead of straight
        // up.
        if (grounding.foundAnyGround && !grounding.isStableOnGround) direction = grounding.groundNormal;
        motor.ForceUnground(JumpUngroundTime);
        // The upward part is replaced, not added to: falling at 3 with a jump speed of 10 gives 10
        // upwards, not 7.
        velocity += direction * _data.jumpSpeed - vec::Project(velocity, up);
        _jumpRequested = false;
        _jumpConsumed = true;
        _jumpedThisFrame = true;
        OnJumpEvent.Raise();
    }

    // 3. Velocity added from outside, once.
    if (_internalVelocity != vec::Zero) {
        // Added after movement and jump, so neither of them damps or overwrites it in this step.
        velocity += _internalVelocity;
        _internalVelocity = vec::Zero;
    }
}

void DefaultState::AfterCharacterUpdate(float deltaTime) {
    AbstractState::AfterCharacterUpdate(deltaTime);
    if (!IsActive()) return;
    // A request that found no chance to jump within the grace time is dropped, so the body does
    // not jump on a much later landing.
    if (_jumpRequested && _timeSinceJumpRequested > _data.jumpPreGroundingGraceTime) _jumpRequested = false;
    if (CanJumpNow()) {
        // In the step of the jump itself the grounding can still say that jumping is possible;
        // clearing the flag then would allow another jump at once.
        if (!_jumpedThisFrame) _jumpConsumed = false;
        _timeSinceLastAbleToJump = 0.0f;
    } else {
        _timeSinceLastAbleToJump += deltaTime;
    }
    if (_isCrouching && !_shouldBeCrouching) {
        // The capsule is enlarged before the overlap test so that the test covers the standing
        // size. The event is raised only if the body stays up.
        SetStanding();
        if (_casts.HasCollisionOverlap()) {
            // Something is in the way: stay crouched and try again next step.
            SetCrouching();
        } else {
            _isCrouching = false;
            OnEnterStandingStateEvent.Raise();
        }
    }
}

// Calls add up until the next UpdateVelocity, which applies the sum once and clears it.
void DefaultState::AddVelocity(const Vector3& velocity) { _internalVelocity += velocity; }

void DefaultState::SetStanding() { ChangeDimensions(_standingDimensions); }

void DefaultState::SetCrouching() { ChangeDimensions(_data.crouchingDimensions); }

void DefaultState::ChangeDimensions(const CharacterDimensions& dimensions) {
    _motor->SetCapsuleDimensions(dimensions.radius, dimensions.height, dimensions.yOffset);
}

}  // namespace game
