#include "engine/physics/Collider.h"

#include "engine/physics/ColliderBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::physics {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally gone from the world since OnDisable; this covers a collider freed without it.
    if (_world) _world->Remove(*this, false);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    // Contacts change kind: the pairs end and are found again as the new kind.
    if (_world) _world->Reinsert(*this);
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    return ClosestPointAt(point, PosePosition(), PoseRotation(), PoseScale());
}

Vector3 Collider::ClosestPoint(const Vector3& point, const Vector3& position,
                               const Quaternion& rotation) const {
    return ClosestPointAt(point, position, rotation, PoseScale());
}

void Collider::SetPoseOverride(const Vector3& position, const Quaternion& rotation) {
    _hasPoseOverride = true;
    _overridePosition = position;
    _overrideRotation = rotation;
    _poseDirty = true;
    if (_world) _world->MarkDirty();
}

void Collider::ClearPoseOverride() {
    if (!_hasPoseOverride) return;
    _hasPoseOverride = false;
    _poseDirty = true;
    if (_world) _world->MarkDirty();
}

Vector3 Collider::PosePosition() const {
    return _hasPoseOverride ? _overridePosition : GetTransform().GetPosition();
}

Quaternion Collider::PoseRotation() const {
    return _hasPoseOverride ? _overrideRotation : GetTransform().GetRotation();
}

Vector3 Collider::PoseScale() const { return GetTransform().GetLossyScale(); }

void Collider::OnEnable() { PhysicsWorld::Of(*this).Add(*this); }

void Collider::ReleaseOnDisable() {
    // During tear-down the world may already be gone; never make a new one then.
    if (_world) _world->Remove(*this);
}

void Collider::ShapeChanged() {
    _shapeDirty = true;
    // The centre is part of the pose, not of the built shape.
    _poseDirty = true;
    if (_world) _world->MarkDirty();
}

}  // namespace engine::physics
