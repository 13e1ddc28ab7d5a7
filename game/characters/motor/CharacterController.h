#pragma once

#include <vector>

#include "engine/math/Types.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/scene/Ref.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterCasts;
class IControllerNotifications;
class IStateHandler;
class IStateInput;

// The body's side of its motor: it receives the motor's callbacks and passes them on to the
// state handler, with the body's trigger overlap before the update and the step's events
// around it. The handler, notifications and casts are the body's and outlive this object.
class CharacterController final : public engine::motor::ICharacterMotorController {
public:
    // Registers itself as the motor's controller.
    CharacterController(IStateHandler& handler, IControllerNotifications& notifications,
                        CharacterCasts& casts, engine::motor::CharacterMotor& motor);
    // The motor stops calling a controller that is gone.
    ~CharacterController() override;
    CharacterController(const CharacterController&) = delete;
    CharacterController& operator=(const CharacterController&) = delete;

    // Throws NullReferenceException once the motor's object is destroyed.
    engine::motor::CharacterMotor& Motor() const { return *_motor; }

    // Once per frame, after that frame's input is known.
    void SetInputs(IStateInput& inputs);
    // Once per frame after the camera moved, and when the body is teleported.
    void UpdatePlayerViewRotation(const engine::Vector3& viewDirection);
    void AddVelocity(const engine::Vector3& velocity);
    void AddIgnoredCollider(engine::physics::Collider& collider);
    void RemoveIgnoredCollider(engine::physics::Collider& collider);

    void BeforeCharacterUpdate(float deltaTime) override;
    void PostGroundingUpdate(float deltaTime) override;
    void UpdateRotation(engine::Quaternion& currentRotation, float deltaTime) override;
    void UpdateVelocity(engine::Vector3& currentVelocity, float deltaTime) override;
    void OnMovementHit(engine::physics::Collider& hitCollider, const engine::Vector3& hitNormal,
                       const engine::Vector3& hitPoint,
                       engine::motor::HitStabilityReport& hitStabilityReport) override;
    void AfterCharacterUpdate(float deltaTime) override;
    bool IsColliderValidForCollisions(const engine::physics::Collider& collider) override;

private:
    std::vector<engine::Ref<engine::physics::Collider>> _ignoredColliders;
    IStateHandler& _handler;
    IControllerNotifications& _notifications;
    CharacterCasts& _casts;
    engine::Ref<engine::motor::CharacterMotor> _motor;
};

}  // namespace game
