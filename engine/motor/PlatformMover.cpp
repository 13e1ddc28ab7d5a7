/*
 * Turns the goal pose of a controller into the platform's pose, and keeps what the step did: the
 * position before it, the turn it made and its velocity. CarryPoint and the getters describe the
 * last step, so they are to be read after Simulate has run. Enabling and teleporting reset that
 * record, so the jump carries nobody.
 */
#include "engine/motor/PlatformMover.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/motor/MotorSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::motor {

void PlatformMover::Awake() {
    _transientPosition = _previousPosition = GetTransform().GetPosition();
    _transientRotation = GetTransform().GetRotation();
}

void PlatformMover::OnEnable() {
    _transientPosition = _previousPosition = GetTransform().GetPosition();
    _transientRotation = GetTransform().GetRotation();
    _stepRotation = quat::Identity();
    _velocity = vec::Zero;
    MotorSystem::Of(GetApplication()).Add(*this);
}

void PlatformMover::OnDisable() { MotorSystem::Of(GetApplication()).Remove(*this); }

void PlatformMover::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    _transientPosition = _previousPosition = position;
    _transientRotation = quat::Normalize(rotation);
    _stepRotation = quat::Identity();
    _velocity = vec::Zero;
    GetTransform().SetPositionAndRotation(_transientPosition, _transientRotation);
}

Vector3 PlatformMover::CarryPoint(const Vector3& point) const {
    // If the platform went from x = 0 to x = 1 without turning, a point at x = 2 ends at x = 3.
    return _transientPosition + _stepRotation * (point - _previousPosition);
}

void PlatformMover::Simulate(float deltaTime) {
    // The record is cleared before the early returns, so a step without a controller, without time
    // or with a goal that is not finite counts as standing still.
    _previousPosition = _transientPosition;
    _stepRotation = quat::Identity();
    _velocity = vec::Zero;
    if (!_controller || !(deltaTime > 0.0f)) return;
    Vector3 goalPosition = _transientPosition;
    Quaternion goalRotation = _transientRotation;
    _controller->UpdateMovement(goalPosition, goalRotation, deltaTime);
    const bool finite = std::isfinite(goalPosition.x) && std::isfinite(goalPosition.y) &&
                        std::isfinite(goalPosition.z) && std::isfinite(goalRotation.w) &&
                        std::isfinite(goalRotation.x) && std::isfinite(goalRotation.y) &&
                        std::isfinite(goalRotation.z);
    if (!finite) return;
    goalRotation = quat::Normalize(goalRotation);
    _velocity = (goalPosition - _transientPosition) / deltaTime;
    // The turn that leads from the old rotation to the new one, so it must be taken before the old
    // one is overwritten.
    _stepRotation = quat::Normalize(goalRotation * glm::inverse(_transientRotation));
    _transientPosition = goalPosition;
    _transientRotation = goalRotation;
    GetTransform().SetPositionAndRotation(_transientPosition, _transientRotation);
}

}  // namespace engine::motor
