#include "game/characters/motor/SwimmingState.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/IStateInput.h"
#include "game/characters/motor/MovableLooker.h"
#include "game/characters/motor/StateMachine.h"

namespace game {

using engine::Mathf;
using engine::Vector3;
namespace vec = engine::vec;

SwimmingState::SwimmingState(engine::motor::CharacterMotor& motor, MovableLooker& looker,
                             const CharacterControllerData& data, CharacterCasts& casts,
                             engine::Transform& swimmingReference)
    : _motor(motor), _looker(looker), _data(data), _casts(casts), _swimmingReference(swimmingReference) {}

float SwimmingState::GetMaxSpeed() { return _data.swimmingSpeed; }

Vector3 SwimmingState::ReferencePosition() const {
    if (engine::Transform* reference = _swimmingReference.Get()) return reference->GetPosition();
    return _motor->TransientPosition();
}

void SwimmingState::OnEnterState(AbstractState* previousState) {
    // Collisions stay solved: the body still meets the pool's walls and floor.
    _motor->SetGroundSolving(false);
    AbstractState::OnEnterState(previousState);
}

void SwimmingState::SetInputs(IStateInput& inputs) {
    AbstractState::SetInputs(inputs);
    if (!IsActive()) return;
    _jumpInputIsHeld = inputs.JumpHeld();
    // Held, not pressed: the request lasts as long as the button is down.
    _jumpRequested = inputs.JumpHeld();
    _crouchInputIsHeld = inputs.CrouchHeld();
    _looker.HandleUngroundedMovementInput(inputs);
}

void SwimmingState::UpdateRotation(engine::Quaternion& rotation, float deltaTime) {
    _looker.UpdateLookRotation(rotation, deltaTime);
    _looker.UpdateGravityRotation(rotation);
}

void SwimmingState::UpdatePlayerViewRotation(const Vector3& viewDirection) {
    _looker.UpdateViewRotation(viewDirection);
}

void SwimmingState::UpdateVelocity(Vector3& velocity, float deltaTime) {
    engine::motor::CharacterMotor& motor = *_motor;
    const Vector3 up = motor.CharacterUp();
    const float vertical = (_jumpInputIsHeld ? 1.0f : 0.0f) + (_crouchInputIsHeld ? -1.0f : 0.0f);
    const Vector3 target = vec::Normalized(_looker.MoveInputVector() + up * vertical) * _data.swimmingSpeed;
    Vector3 smoothed =
        velocity +
        (target - velocity) * Mathf::Clamp01(1.0f - std::exp(-_data.swimmingMovementSharpness * deltaTime));

    // A water that is gone has no surface to hold the body under; the exit transition ends
    // swimming at the next step.
    if (engine::physics::Collider* water = _waterZone.Get()) {
        const Vector3 position = motor.TransientPosition();
        const Vector3 predicted = position + smoothed * deltaTime + (ReferencePosition() - position);
        const Vector3 surface = water->ClosestPoint(predicted);
        if (vec::SqrMagnitude(surface - predicted) >= CharacterCasts::InsideEpsilonSq) {
            // The reference point would leave the water: keep it on the surface.
            const Vector3 normal = vec::Normalized(predicted - surface);
            smoothed = vec::ProjectOnPlane(smoothed, normal);
            if (_jumpRequested) {
                smoothed += up * _data.jumpSpeed - vec::Project(velocity, up);
                OnJumpEvent.Raise();
            }
        }
    }
    velocity = smoothed;
}

bool SwimmingState::TryEnterSwimmingState() {
    engine::physics::Collider* water = _casts.TryEnterWaterZone(ReferencePosition());
    if (!water || !StateMachine) return false;
    _waterZone = water;
    StateMachine->TransitionTo(*this);
    return true;
}

bool SwimmingState::HasLeftWater() {
    engine::physics::Collider* water = _waterZone.Get();
    if (!water) return true;
    if (_casts.TryExitWaterZone(ReferencePosition())) return true;
    // No water recorded at all (the body was moved away, by a teleport or a platform, between
    // two contact passes): the water it swims in decides, so it does not swim on in the air.
    if (_casts.WaterCollider()) return false;
    return !CharacterCasts::IsInside(*water, ReferencePosition());
}

}  // namespace game
