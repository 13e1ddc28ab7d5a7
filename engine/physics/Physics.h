#pragma once

#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

class Collider;

// The queries of the application being stepped, in the form game code calls them. Every
// query sees colliders at their current transforms. Directions need not be unit length.
// Distances default to unlimited, layer masks to every layer, and the trigger choice to the
// world's setting. "All" queries and buffers report each collider once, nearest first; a
// buffer keeps the nearest hits that fit and the count stored is returned.
class Physics {
public:
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
        LayerMask layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                               float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A ray from start to end.
    static bool Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask = AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         LayerMask layerMask = AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere swept from origin. Colliders the sphere already overlaps at origin are not
    // reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, LayerMask layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Mathf::Infinity,
        LayerMask layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                  std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                  LayerMask layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the shape, in the order they were first enabled; the first
    // that fit the buffer.
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                     LayerMask layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The capsule whose cap centres are point0 and point1.
    static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                      std::span<Collider*> results, LayerMask layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                  std::span<Collider*> results,
                                  const Quaternion& orientation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                  LayerMask layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The point of the collider nearest to `point`, as if its object stood at position and
    // rotation (the point itself when inside).
    static Vector3 ClosestPoint(const Vector3& point, const Collider& collider, const Vector3& position,
                                const Quaternion& rotation);

    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static void IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB);
};

}  // namespace engine::physics
