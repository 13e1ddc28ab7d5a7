#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/physics/Collider.h"

namespace engine::physics {

// An axis-aligned box in its object's space: `center` and full `size`, both scaled by the
// object's scale.
class BoxCollider final : public Collider {
public:
    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};
    ENGINE_FIELDS_DERIVED(BoxCollider, Collider, center, size)

    ColliderShape Shape() const override { return ColliderShape::Box; }
    void SetCenter(const Vector3& value);
    void SetSize(const Vector3& value);
    void OnFieldsRead(FieldProblems& problems) const;

protected:
    Vector3 ClosestPointAt(const Vector3& point, const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) const override;
};

// A sphere: `radius` scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    Vector3 center{0.0f, 0.0f, 0.0f};
    float radius = 0.5f;
    ENGINE_FIELDS_DERIVED(SphereCollider, Collider, center, radius)

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    void SetCenter(const Vector3& value);
    void SetRadius(float value);
    void OnFieldsRead(FieldProblems& problems) const;

protected:
    Vector3 ClosestPointAt(const Vector3& point, const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) const override;
};

// A capsule along one local axis (`direction`: 0 X, 1 Y, 2 Z); `height` is the full length,
// caps included (a height below twice the radius is a sphere).
class CapsuleCollider final : public Collider {
public:
    Vector3 center{0.0f, 0.0f, 0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int32_t direction = 1;
    ENGINE_FIELDS_DERIVED(CapsuleCollider, Collider, center, radius, height, direction)

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    void SetCenter(const Vector3& value);
    void SetRadius(float value);
    void SetHeight(float value);
    void SetDirection(int32_t axis);
    // One change for the three values a character resizes together.
    void SetDimensions(float newRadius, float newHeight, const Vector3& newCenter);
    void OnFieldsRead(FieldProblems& problems) const;

    // The world radius, the world distance between the two cap centres' midpoint and each cap
    // centre, and the world axis, at the given object pose and scale.
    struct WorldCapsule {
        Vector3 center;
        Vector3 axis;
        float radius;
        float halfSegment;
    };
    WorldCapsule WorldShapeAt(const Vector3& position, const Quaternion& rotation,
                              const Vector3& scale) const;

protected:
    Vector3 ClosestPointAt(const Vector3& point, const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) const override;
};

// A triangle mesh (both faces collide): `vertices` in object space and `triangles`, three
// vertex indices per triangle. It has no inside: overlaps and contacts come from its
// surface, and two meshes never touch each other.
class MeshCollider final : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    ENGINE_FIELDS_DERIVED(MeshCollider, Collider, vertices, triangles)

    ColliderShape Shape() const override { return ColliderShape::Mesh; }
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int32_t> newTriangles);
    void OnFieldsRead(FieldProblems& problems) const;
    // Empty when the mesh can be built, else what is wrong with it (for logs).
    std::string Problem() const;

protected:
    Vector3 ClosestPointAt(const Vector3& point, const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) const override;
};

}  // namespace engine::physics
