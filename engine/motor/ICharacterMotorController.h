#pragma once

#include "engine/math/Types.h"
#include "engine/motor/MotorTypes.h"

namespace engine::motor {

// What a character motor asks of the object that drives it, in the order of one step:
// before the update; after the ground probe; the rotation; the velocity; each movement hit;
// after the update. The collider filter is asked whenever the motor's queries meet a
// collider.
class ICharacterMotorController {
public:
    virtual ~ICharacterMotorController() = default;
    virtual void BeforeCharacterUpdate(float deltaTime) = 0;
    virtual void PostGroundingUpdate(float deltaTime) = 0;
    virtual void UpdateRotation(Quaternion& currentRotation, float deltaTime) = 0;
    virtual void UpdateVelocity(Vector3& currentVelocity, float deltaTime) = 0;
    virtual void OnMovementHit(physics::Collider& hitCollider, const Vector3& hitNormal,
                               const Vector3& hitPoint, HitStabilityReport& hitStabilityReport) = 0;
    virtual void AfterCharacterUpdate(float deltaTime) = 0;
    virtual bool IsColliderValidForCollisions(const physics::Collider& collider) = 0;
};

// The goal pose of a platform mover for one step.
class IPlatformController {
public:
    virtual ~IPlatformController() = default;
    virtual void UpdateMovement(Vector3& goalPosition, Quaternion& goalRotation, float deltaTime) = 0;
};

}  // namespace engine::motor
