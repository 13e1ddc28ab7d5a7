#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Application;
class Component;
}  // namespace engine

namespace engine::physics {

class Collider;

// A convex shape placed in the world for one query. Capsules lie along their rotation's up
// axis; `height` is the full length, caps included.
struct QueryShape {
    enum class Kind : uint8_t { Sphere, Capsule, Box };
    Kind kind = Kind::Sphere;
    Vector3 center{0.0f, 0.0f, 0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    Vector3 halfExtents{0.0f, 0.0f, 0.0f};

    static QueryShape Sphere(const Vector3& center, float radius);
    static QueryShape Capsule(const Vector3& center, const Quaternion& rotation, float radius, float height);
    // The capsule whose cap centres are point0 and point1.
    static QueryShape CapsuleBetween(const Vector3& point0, const Vector3& point1, float radius);
    static QueryShape Box(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation);
};

// How a sweep treats what it touches at its start.
enum class SweepStart : uint8_t {
    // Colliders the shape already overlaps are not reported (the public casts).
    SkipOverlaps,
    // Reported at distance 0 when they block the movement (character movement), never when
    // the shape moves away from them.
    ReportBlocking,
};

// The collision world of one application, on Bullet's collision detection (no dynamics): it
// mirrors every active collider, answers queries, and after each fixed step raises the
// contact callbacks of pairs that started or stopped touching. Poses are mirrored lazily:
// before every query and before contacts are computed, only when some transform changed.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Application& app);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the application being stepped.
    static PhysicsWorld& Current();
    // The world of the application a component lives in.
    static PhysicsWorld& Of(const Component& component);

    Application& GetApplication() const { return _app; }

    // What QueryTriggerInteraction::UseGlobal means; true unless changed.
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // The collision matrix: which pairs of layers make contacts. Every pair does at first.
    void IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const;
    // The layers a collider on `layer` makes contacts with.
    LayerMask GetLayerCollisionMask(int32_t layer) const;

    // Queries. Directions need not be unit length; a zero direction or a distance that is not
    // positive finds nothing. Hits are ordered nearest first (ties in collider order), and a
    // collider is reported once, at its nearest hit. Buffers get the nearest hits that fit;
    // the count stored is returned.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 const QueryFilter& filter, RaycastHit& hit);
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                   const QueryFilter& filter, std::span<RaycastHit> results);
    bool Sweep(const QueryShape& shape, const Vector3& direction, float maxDistance,
               const QueryFilter& filter, SweepStart start, RaycastHit& hit);
    int SweepAll(const QueryShape& shape, const Vector3& direction, float maxDistance,
                 const QueryFilter& filter, std::span<RaycastHit> results);
    // Colliders the shape overlaps (touching counts), in collider order; the first that fit.
    int Overlap(const QueryShape& shape, const QueryFilter& filter, std::span<Collider*> results);
    // How far and which way the shape must move to stop overlapping the collider; false when
    // they do not overlap.
    bool ComputePenetration(const QueryShape& shape, const Collider& collider, Vector3& direction,
                            float& depth);

    // Mirrors every collider's pose now (queries and contacts do it themselves).
    void SyncTransforms();
    // Computes contacts and raises the enter and exit callbacks (the PhysicsCallbacks phase).
    void DispatchContacts();

    size_t ColliderCount() const { return _colliders.size(); }

private:
    friend class Collider;
    struct Impl;
    struct PairRecord;
    struct ContactEvent;

    void Add(Collider& collider);
    // Without raiseExits the pairs end silently (a collider being freed).
    void Remove(Collider& collider, bool raiseExits = true);
    void Reinsert(Collider& collider);
    void MarkDirty() { _dirty = true; }

    bool Accepts(const Collider& collider, const QueryFilter& filter) const;
    bool LayersCollide(const Collider& a, const Collider& b) const;
    void SyncCollider(Collider& collider);
    void RebuildShape(Collider& collider);
    // Whether the shape fields differ from what the shape was last built from.
    static bool ShapeFieldsMoved(const Collider& collider);
    void EndPairsOf(const Collider& collider, bool raiseExits);
    void RaiseEvents();

    Application& _app;
    std::unique_ptr<Impl> _impl;
    // Registered colliders in sequence order.
    std::vector<Collider*> _colliders;
    // Beside each registered collider (same index): where its shape fields lie and their bytes
    // when last looked at, so the check for fields written without their setters is a compare of
    // a few bytes per collider. A mesh's watch has no bytes: its lists are compared instead.
    struct ShapeWatch {
        const std::byte* fields = nullptr;
        uint32_t size = 0;
        std::array<std::byte, 28> seen{};
    };
    std::vector<ShapeWatch> _shapeWatches;
    static ShapeWatch WatchOf(const Collider& collider);
    uint64_t _nextSequence = 1;
    uint64_t _nextQueryStamp = 1;
    // The colliders below the transforms that moved since the last sync (kept to reuse its room).
    std::vector<Collider*> _movedColliders;
    bool _dirty = true;
    bool _queriesHitTriggers = true;
    std::array<LayerMask, LayerCount> _collisionMasks;
    bool _raising = false;
};

}  // namespace engine::physics
