#pragma once

#include "engine/math/Types.h"
#include "engine/motor/MotorTypes.h"

namespace engine::physics {
class Collider;
}

namespace game {

class IStateInput;

// What the character controller hands each motor callback to (the character type, which
// passes it on to the current movement state).
class IStateHandler {
public:
    virtual ~IStateHandler() = default;
    virtual float GetMaxSpeed() = 0;
    virtual void AddVelocity(const engine::Vector3& velocity) = 0;
    virtual void SetInputs(IStateInput& inputs) = 0;
    virtual void UpdatePlayerViewRotation(const engine::Vector3& viewDirection) = 0;
    virtual void BeforeCharacterUpdate(float deltaTime) = 0;
    virtual void AfterCharacterUpdate(float deltaTime) = 0;
    virtual void UpdateRotation(engine::Quaternion& rotation, float deltaTime) = 0;
    virtual void UpdateVelocity(engine::Vector3& velocity, float deltaTime) = 0;
    virtual void OnMovementHit(engine::physics::Collider& collider, const engine::Vector3& hitNormal,
                               const engine::Vector3& hitPoint,
                               engine::motor::HitStabilityReport& hitStabilityReport) = 0;
};

}  // namespace game
