#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine::physics {

class PhysicsWorld;
struct ColliderBody;

enum class ColliderShape : int32_t { Box = 0, Sphere = 1, Capsule = 2, Mesh = 3 };

// A collision shape on a scene object. It follows its object's transform (a collider whose
// object never moves is static), takes part in queries and contacts while it is active and
// enabled, and is on its object's layer. A trigger reports contacts but is skipped by the
// queries that ignore triggers and by character movement.
//
// Fields are read from files before the collider starts; code changes them through the
// setters, which tell the physics world.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    ENGINE_FIELDS(Collider, isTrigger)

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);

    virtual ColliderShape Shape() const = 0;

    // The point of this collider nearest to `point` at its current pose: `point` itself when
    // it lies inside (or on) the shape. A mesh has no inside and answers its nearest surface
    // point.
    Vector3 ClosestPoint(const Vector3& point) const;
    // The same, as if the collider's object stood at `position` with `rotation` (its scale
    // stays the object's).
    Vector3 ClosestPoint(const Vector3& point, const Vector3& position, const Quaternion& rotation) const;

    // The pose the physics world uses instead of the object's transform while set (a body
    // whose transform shows an interpolated pose keeps its collider at the simulated one).
    void SetPoseOverride(const Vector3& position, const Quaternion& rotation);
    void ClearPoseOverride();
    bool HasPoseOverride() const { return _hasPoseOverride; }

    // The world pose of the collider's object (or the override) and the object's lossy scale.
    Vector3 PosePosition() const;
    Quaternion PoseRotation() const;
    Vector3 PoseScale() const;

    // Whether the physics world currently holds this collider (active, enabled, valid shape).
    bool IsInWorld() const { return _inWorld; }

protected:
    Collider();

    void OnEnable() override;

    // Derived setters call this after changing the shape's fields.
    void ShapeChanged();

    // The closest point for the shape at the given object pose and scale (world space).
    virtual Vector3 ClosestPointAt(const Vector3& point, const Vector3& position, const Quaternion& rotation,
                                   const Vector3& scale) const = 0;

private:
    friend class PhysicsWorld;

    // Leaving the world is owed whatever a subclass does in OnDisable.
    void ReleaseOnDisable() final;

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<ColliderBody> _body;
    // Order of first registration with the world; what makes contact and overlap order
    // deterministic.
    uint64_t _sequence = 0;
    bool _inWorld = false;
    bool _shapeDirty = true;
    bool _poseDirty = true;
    bool _hasPoseOverride = false;
    Vector3 _overridePosition{0.0f, 0.0f, 0.0f};
    Quaternion _overrideRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What the world last mirrored: the transform chain's versions and the object's layer.
    uint64_t _chainHash = 0;
    int32_t _mirroredLayer = -1;
    // Changed since contacts were last computed. Pairs of two unchanged colliders keep their
    // last result instead of being computed again.
    bool _changed = true;
    // Lets a query report each collider once without allocating.
    uint64_t _queryStamp = 0;
    int32_t _queryIndex = -1;
};

}  // namespace engine::physics
