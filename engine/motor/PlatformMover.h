#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/scene/Component.h"

namespace engine::motor {

// A kinematic platform: once per fixed step, before the characters, it asks its controller
// for a goal pose and moves there; characters standing on one of its colliders (on its object
// or below it) are carried along and keep its velocity when they leave it for the air.
class PlatformMover final : public Component {
public:
    ENGINE_FIELDS(PlatformMover)

    void SetController(IPlatformController* controller) { _controller = controller; }
    IPlatformController* GetController() const { return _controller; }

    Vector3 TransientPosition() const { return _transientPosition; }
    Quaternion TransientRotation() const { return _transientRotation; }
    // The velocity of its last step.
    Vector3 Velocity() const { return _velocity; }
    // Teleports the platform (carrying nobody).
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // Where a point that was carried through the last step ends up.
    Vector3 CarryPoint(const Vector3& point) const;
    // The last step's rotation.
    Quaternion StepRotation() const { return _stepRotation; }

    // One fixed step; the motor system calls it for every enabled mover, before the motors.
    void Simulate(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    IPlatformController* _controller = nullptr;
    Vector3 _transientPosition{0.0f, 0.0f, 0.0f};
    Quaternion _transientRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _previousPosition{0.0f, 0.0f, 0.0f};
    Quaternion _stepRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _velocity{0.0f, 0.0f, 0.0f};
};

}  // namespace engine::motor
