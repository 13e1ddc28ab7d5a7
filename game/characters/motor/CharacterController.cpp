/*
 * Leaves movement to the state handler and adds what surrounds it: a trigger overlap before an
 * update, events once the handler has had its turn, and a filter for ignored colliders. Landing
 * and leaving the ground are found here, by comparing the motor's current grounding with its
 * previous one. The motor calls in from the moment of construction until the destructor
 * unregisters this object.
 */
#include "game/characters/motor/CharacterController.h"

#include <algorithm>

#include "engine/motor/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/motor/IStateHandler.h"

namespace game {

CharacterController::CharacterController(IStateHandler& handler, IControllerNotifications& notifications,
                                         CharacterCasts& casts, engine::motor::CharacterMotor& motor)
    : _handler(handler), _notifications(notifications), _casts(casts), _motor(motor) {
    motor.SetController(this);
}

CharacterController::~CharacterController() {
    // Both checks matter: the motor may be destroyed first, leaving nothing to clear, or may have
    // been given another controller since, which must stay registered.
    if (engine::motor::CharacterMotor* motor = _motor.Get(); motor && motor->GetController() == this)
        motor->SetController(nullptr);
}

void CharacterController::SetInputs(IStateInput& inputs) { _handler.SetInputs(inputs); }

void CharacterController::UpdatePlayerViewRotation(const engine::Vector3& viewDirection) {
    _handler.UpdatePlayerViewRotation(viewDirection);
    _notifications.OnViewRotationUpdated(viewDirection);
}

void CharacterController::AddVelocity(const engine::Vector3& velocity) { _handler.AddVelocity(velocity); }

void CharacterController::AddIgnoredCollider(engine::physics::Collider& collider) {
    // Colliders are compared by address. Keeping each one at most once lets a single
    // RemoveIgnoredCollider call undo repeated adds.
    if (std::find(_ignoredColliders.begin(), _ignoredColliders.end(), &collider) == _ignoredColliders.end())
        _ignoredColliders.emplace_back(collider);
}

void CharacterController::RemoveIgnoredCollider(engine::physics::Collider& collider) {
    const auto it = std::find(_ignoredColliders.begin(), _ignoredColliders.end(), &collider);
    // Removing a collider that is not in the list does nothing.
    if (it != _ignoredColliders.end()) _ignoredColliders.erase(it);
}

void CharacterController::BeforeCharacterUpdate(float deltaTime) {
    // The overlap runs first so that the handler and the event's subscribers work after this
    // step's triggers are recorded.
    _casts.Overlap();
    _handler.BeforeCharacterUpdate(deltaTime);
    _notifications.OnBeforeUpdate(deltaTime);
}

void CharacterController::PostGroundingUpdate(float /*deltaTime*/) {
    engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor) return;
    // Only a change of stability raises an event. Sliding from firm ground onto ground that is not
    // stable counts as leaving, even if the body still touches something.
    const bool stable = motor->Grounding().isStableOnGround;
    const bool wasStable = motor->PreviousGrounding().isStableOnGround;
    if (stable && !wasStable)
        _notifications.OnLandedGround();
    else if (!stable && wasStable)
        _notifications.OnLeaveGround();
}

void CharacterController::UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) {
    _handler.UpdateRotation(currentRotation, deltaTime);
}

void CharacterController::UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) {
    _handler.UpdateVelocity(currentVelocity, deltaTime);
    // Raised after the handler has written the velocity, so subscribers get this step's result and
    // not its input.
    _notifications.OnVelocityUpdated(currentVelocity, _handler.GetMaxSpeed(), deltaTime);
}

void CharacterController::OnMovementHit(engine::physics::Collider& hitCollider,
                                        const engine::Vector3& hitNormal, const engine::Vector3& hitPoint,
                                        engine::motor::HitStabilityReport& hitStabilityReport) {
    _handler.OnMovementHit(hitCollider, hitNormal, hitPoint, hitStabilityReport);
}

void CharacterController::AfterCharacterUpdate(float deltaTime) {
    _handler.AfterCharacterUpdate(deltaTime);
    _notifications.OnAfterUpdate(deltaTime);
}

bool CharacterController::IsColliderValidForCollisions(const engine::physics::Collider& collider) {
    return std::find(_ignoredColliders.begin(), _ignoredColliders.end(), &collider) ==
           _ignoredColliders.end();
}

}  // namespace game
