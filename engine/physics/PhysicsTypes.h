#pragma once

#include <cstdint>

#include "engine/math/Types.h"

namespace engine::physics {

class Collider;

// One bit per object layer (0..31). Stored and read as a plain unsigned integer.
using LayerMask = uint32_t;

inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask NoLayers = 0u;
inline constexpr int32_t LayerCount = 32;

// The mask of one layer; empty for a layer outside 0..31.
constexpr LayerMask LayerBit(int32_t layer) {
    return layer >= 0 && layer < LayerCount ? (LayerMask{1} << layer) : NoLayers;
}

// Whether a query sees trigger colliders. The integer values are what files store.
enum class QueryTriggerInteraction : int32_t {
    // Follow the world's setting (PhysicsWorld::SetQueriesHitTriggers, on by default).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

// One hit of a ray or a sweep. The collider is valid for the frame it was found in: hold an
// engine::Ref to keep it beyond that.
struct RaycastHit {
    Vector3 point{0.0f, 0.0f, 0.0f};
    // Points away from the hit surface, toward where the ray or the swept shape came from.
    Vector3 normal{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// Which colliders a query may report, beyond the layer mask and the trigger choice: one
// collider to skip (a body's own capsule) and an optional test that refuses more. The test
// is a plain function and a context so that a query allocates nothing.
struct QueryFilter {
    LayerMask layers = AllLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    const Collider* ignore = nullptr;
    bool (*accept)(const void* context, const Collider& collider) = nullptr;
    const void* context = nullptr;
};

}  // namespace engine::physics
