/*
 * Answers nearest-point queries for box, sphere, capsule and triangle-mesh colliders, and holds
 * their field setters and load checks. A setter stores its value as given and then calls
 * ShapeChanged(), which marks shape and pose dirty. ClosestPointAt works in world space from the
 * current fields and the pose and scale passed in, so its answer does not depend on a built Bullet
 * shape. The three solid shapes hand back the query point itself when it lies inside, while a mesh
 * searches its surface.
 */
#include "engine/physics/Colliders.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/math/Math.h"

namespace engine::physics {

namespace {

// A mirrored object has negative scale components; sizes need the magnitude, while centres and
// vertices keep the sign so that they mirror with the object.
Vector3 AbsScale(const Vector3& scale) {
    return {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
}

float MaxComponent(const Vector3& v) { return Mathf::Max(v.x, Mathf::Max(v.y, v.z)); }

Vector3 ClosestOnSegment(const Vector3& point, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float lengthSq = vec::SqrMagnitude(ab);
    // A zero-length segment would divide by zero below. A capsule with no straight part gets here
    // with both ends equal.
    if (lengthSq <= 0.0f) return a;
    const float t = Mathf::Clamp01(vec::Dot(point - a, ab) / lengthSq);
    return a + ab * t;
}

// The point of triangle abc nearest to p, by the triangle's Voronoi regions.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // d1 to d6 are the projections of p, seen from each corner, onto edges ab and ac. Corners are
    // tested before the edges that need them, and the face comes last. For a (0,0,0), b (4,0,0), c
    // (0,4,0) and p (1,-2,0), d1 is 4 and d3 is -12, vc is -128, so edge ab wins at 4/16 of its
    // length: (1,0,0).
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = vec::Dot(ab, ap), d2 = vec::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vector3 bp = p - b;
    const float d3 = vec::Dot(ab, bp), d4 = vec::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc, vb and va are the unnormalised barycentric weights of c, b and a. A weight at or below
    // zero puts p on the outer side of the opposite edge.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = vec::Dot(ab, cp), d6 = vec::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    // The two differences are p's projections along bc measured from b and from c; their sum is
    // the squared edge length, so the quotient is the fraction of the way from b to c.
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denominator = va + vb + vc;
    if (denominator == 0.0f) return a;  // degenerate triangle
    const float v = vb / denominator, w = vc / denominator;
    return a + ab * v + ac * w;
}

bool Negative(const Vector3& v) { return v.x < 0.0f || v.y < 0.0f || v.z < 0.0f; }

}  // namespace

// ---- box

void BoxCollider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

void BoxCollider::OnFieldsRead(FieldProblems& problems) const {
    if (Negative(size)) problems.Add("size", "a box's size must not be negative");
}

Vector3 BoxCollider::ClosestPointAt(const Vector3& point, const Vector3& position, const Quaternion& rotation,
                                    const Vector3& scale) const {
    const Vector3 worldCenter = position + rotation * (center * scale);
    // The half extents must not be negative, or the clamp ranges below would be inverted. Size
    // (2,2,2) at scale (-1,3,1) gives (1,3,1).
    const Vector3 half = AbsScale(size * scale) * 0.5f;
    // Only the rotation and translation are undone, not the scale, so local distances stay in
    // world units and clamping each axis gives the true nearest point even under uneven scale.
    const Vector3 local = glm::inverse(rotation) * (point - worldCenter);
    const Vector3 clamped{Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
                          Mathf::Clamp(local.z, -half.z, half.z)};
    // Inside: the point itself, exactly, rather than a rounded round trip through the box's
    // space (callers test "inside" by comparing with the point).
    if (clamped == local) return point;
    return worldCenter + rotation * clamped;
}

// ---- sphere

void SphereCollider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void SphereCollider::OnFieldsRead(FieldProblems& problems) const {
    if (radius < 0.0f) problems.Add("radius", "a sphere's radius must not be negative");
}

Vector3 SphereCollider::ClosestPointAt(const Vector3& point, const Vector3& position,
                                       const Quaternion& rotation, const Vector3& scale) const {
    const Vector3 worldCenter = position + rotation * (center * scale);
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1,-3,2) becomes 1.5.
    const float worldRadius = std::fabs(radius) * MaxComponent(AbsScale(scale));
    const Vector3 offset = point - worldCenter;
    const float distanceSq = vec::SqrMagnitude(offset);
    // Returning here also covers a point exactly at the centre, which would otherwise divide by
    // zero below.
    if (distanceSq <= worldRadius * worldRadius) return point;
    return worldCenter + offset * (worldRadius / std::sqrt(distanceSq));
}

// ---- capsule

void CapsuleCollider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int32_t axis) {
    direction = axis;
    ShapeChanged();
}

// Sets all three fields before a single ShapeChanged(), so a resize that also moves the centre is
// reported once, as one change.
void CapsuleCollider::SetDimensions(float newRadius, float newHeight, const Vector3& newCenter) {
    radius = newRadius;
    height = newHeight;
    center = newCenter;
    ShapeChanged();
}

void CapsuleCollider::OnFieldsRead(FieldProblems& problems) const {
    if (radius < 0.0f) problems.Add("radius", "a capsule's radius must not be negative");
    if (height < 0.0f) problems.Add("height", "a capsule's height must not be negative");
    // Reported at load, whereas WorldShapeAt() quietly uses Y for a direction outside 0 to 2.
    if (direction < 0 || direction > 2)
        problems.Add("direction", "must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(direction));
}

CapsuleCollider::WorldCapsule CapsuleCollider::WorldShapeAt(const Vector3& position,
                                                            const Quaternion& rotation,
                                                            const Vector3& scale) const {
    const int32_t axis = direction >= 0 && direction <= 2 ? direction : 1;
    const Vector3 s = AbsScale(scale);
    Vector3 localAxis{0.0f, 0.0f, 0.0f};
    localAxis[axis] = 1.0f;
    const float axisScale = s[axis];
    // The cross-section stays circular by using the larger scale of the two axes perpendicular to
    // the capsule's. For axis 1 the indices wrap to 2 and 0.
    const float radiusScale = Mathf::Max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    WorldCapsule out;
    out.center = position + rotation * (center * scale);
    out.axis = rotation * localAxis;
    out.radius = std::fabs(radius) * radiusScale;
    // The height includes both round caps, so the radius comes off each half. Height 2 and radius
    // 0.5 at unit scale leave 0.5; a height below the diameter clamps to 0 and the capsule becomes
    // a sphere.
    out.halfSegment = Mathf::Max(std::fabs(height) * axisScale * 0.5f - out.radius, 0.0f);
    return out;
}

Vector3 CapsuleCollider::ClosestPointAt(const Vector3& point, const Vector3& position,
                                        const Quaternion& rotation, const Vector3& scale) const {
    const WorldCapsule c = WorldShapeAt(position, rotation, scale);
    // A capsule is all points within its radius of the centre segment, so the nearest axis point
    // reduces the rest to the sphere case.
    const Vector3 onAxis =
        ClosestOnSegment(point, c.center - c.axis * c.halfSegment, c.center + c.axis * c.halfSegment);
    const Vector3 offset = point - onAxis;
    const float distanceSq = vec::SqrMagnitude(offset);
    if (distanceSq <= c.radius * c.radius) return point;
    return onAxis + offset * (c.radius / std::sqrt(distanceSq));
}

// ---- mesh

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int32_t> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    ShapeChanged();
}

// Describes the first thing that makes the mesh unusable, or returns an empty string. A mesh
// without triangles counts as no problem here, so callers test for that separately.
std::string MeshCollider::Problem() const {
    if (triangles.size() % 3 != 0)
        return std::to_string(triangles.size()) + " triangle indices is not a multiple of 3";
    for (size_t i = 0; i < triangles.size(); ++i) {
        // The sign is checked first because a negative index cast to size_t would turn into a huge
        // value.
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
            return "triangles[" + std::to_string(i) + "]: index " + std::to_string(triangles[i]) +
                   " is out of range (" + std::to_string(vertices.size()) + " vertices)";
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "vertices[" + std::to_string(i) + "] is not a finite point";
    }
    return {};
}

void MeshCollider::OnFieldsRead(FieldProblems& problems) const {
    if (triangles.size() % 3 != 0) {
        problems.Add("triangles", std::to_string(triangles.size()) + " indices is not a multiple of 3");
        // Stops at the first bad entry, so a broken mesh adds one problem rather than one per
        // index.
        return;
    }
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            problems.Add("triangles[" + std::to_string(i) + "]",
                         "index " + std::to_string(triangles[i]) + " is out of range (" +
                             std::to_string(vertices.size()) + " vertices)");
            return;
        }
    }
}

Vector3 MeshCollider::ClosestPointAt(const Vector3& point, const Vector3& position,
                                     const Quaternion& rotation, const Vector3& scale) const {
    // Checking on each query keeps the unchecked vertex lookups below in range, even after
    // SetMesh() or a direct field write. With no usable surface the query point comes back
    // unchanged.
    if (!Problem().empty() || triangles.empty()) return point;
    const auto world = [&](int32_t index) {
        return position + rotation * (vertices[static_cast<size_t>(index)] * scale);
    };
    Vector3 best = point;
    float bestSq = std::numeric_limits<float>::infinity();
    // Visits every triangle and transforms its corners again each time, so the cost grows with the
    // mesh's size. On equal distances the earlier triangle wins.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vector3 candidate =
            ClosestOnTriangle(point, world(triangles[i]), world(triangles[i + 1]), world(triangles[i + 2]));
        const float distanceSq = vec::SqrMagnitude(candidate - point);
        if (distanceSq < bestSq) {
            bestSq = distanceSq;
            best = candidate;
        }
    }
    return best;
}

}  // namespace engine::physics
