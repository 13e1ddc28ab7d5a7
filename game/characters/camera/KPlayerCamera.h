#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine::anim {
class ParentConstraint;
}
namespace engine::physics {
class Collider;
}

namespace game {

// The local player's first-person camera rig. It follows a point on the body, turns with the
// look input within a horizontal angle of the point's facing and a pitch range, eases back to
// level while locked, and keeps its distance from the point short of any obstruction. The
// player control configures it once and advances it every frame.
class KPlayerCamera : public engine::Component {
public:
    static constexpr int32_t MaxObstructions = 32;

    // Offset along the camera's own right (x) and up (y) axes.
    engine::Vector2 followPointFraming{0.0f, 0.0f};
    float followingSharpness = 10000.0f;
    float minDistance = 0.0f;
    float maxDistance = 10.0f;
    float distanceMovementSpeed = 5.0f;
    float distanceMovementSharpness = 10.0f;
    bool invertX = false;
    bool invertY = false;
    // Degrees.
    float minVerticalAngle = -90.0f;
    float maxVerticalAngle = 90.0f;
    // Largest angle, degrees, between the view's planar rotation and the follow point's.
    float maxHorizontalAngle = 40.0f;
    // Degrees per unit of look input; also the rate of the easing back to level while locked.
    float rotationSpeed = 1.0f;
    float rotationSharpness = 10000.0f;
    float obstructionCheckRadius = 0.2f;
    engine::physics::LayerMask obstructionLayers = engine::physics::AllLayers;
    float obstructionSharpness = 10000.0f;

    ENGINE_FIELDS(KPlayerCamera, followPointFraming, followingSharpness, minDistance, maxDistance,
                  distanceMovementSpeed, distanceMovementSharpness, invertX, invertY, minVerticalAngle,
                  maxVerticalAngle, maxHorizontalAngle, rotationSpeed, rotationSharpness,
                  obstructionCheckRadius, obstructionLayers, obstructionSharpness)

    void ClearIgnoredColliders() { _ignoredColliders.clear(); }
    void AddIgnoredColliders(std::span<engine::physics::Collider* const> colliders);

    // The camera moves its own transform, keeps the current distance as its target, looks level
    // and follows `followTransform`.
    void Initialize(engine::Transform* followTransform);
    // Once a frame. Nothing while there is no follow transform (or it was destroyed).
    void UpdateWithInput(float deltaTime, float zoomInput, const engine::Vector3& rotationInput);
    void SetLocked(bool locked);

    // The transform the camera moves (its own once initialised).
    engine::Transform* Transform() const { return _transform.Get(); }
    void SetTransform(engine::Transform* transform) { _transform = transform; }
    float TargetDistance() const { return _targetDistance; }
    void SetTargetDistance(float distance) { _targetDistance = distance; }
    engine::Transform* FollowTransform() const { return _followTransform.Get(); }
    // The horizontal view direction.
    engine::Vector3 PlanarDirection() const { return _planarDirection; }
    void SetPlanarDirection(const engine::Vector3& direction) { _planarDirection = direction; }
    float CurrentDistance() const { return _currentDistance; }
    // Degrees, positive looking down.
    float TargetVerticalAngle() const { return _targetVerticalAngle; }
    void SetTargetVerticalAngle(float degrees) { _targetVerticalAngle = degrees; }
    bool IsObstructed() const { return _distanceIsObstructed; }

    // Also takes the point's parent constraint, if it carries one.
    void SetFollowTransform(engine::Transform* followTransform);
    bool IsLocked() const { return _isLocked; }
    // With a parent constraint: level pitch, the constraint lets go of the point's rotation,
    // which returns to the body's facing.
    void UnlockRotation();
    // With a parent constraint, the point turns with the constraint's source while locked.
    void LockRotation();

private:
    bool IsIgnored(const engine::physics::Collider* collider) const;

    engine::Ref<engine::Transform> _transform;
    float _targetDistance = 0.0f;
    std::vector<engine::Ref<engine::physics::Collider>> _ignoredColliders;
    std::array<engine::physics::RaycastHit, MaxObstructions> _obstructions{};
    engine::Ref<engine::Transform> _followTransform;
    engine::Vector3 _planarDirection{0.0f, 0.0f, 1.0f};
    bool _distanceIsObstructed = false;
    float _currentDistance = 0.0f;
    float _targetVerticalAngle = 0.0f;
    engine::physics::RaycastHit _obstructionHit{};
    int32_t _obstructionCount = 0;
    engine::Vector3 _currentFollowPosition{0.0f, 0.0f, 0.0f};
    engine::Ref<engine::anim::ParentConstraint> _parentConstraint;
    bool _isLocked = false;
};

}  // namespace game
