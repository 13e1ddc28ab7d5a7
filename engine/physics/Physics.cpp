/*
 * Static wrappers that forward to the PhysicsWorld of the current application and keep no state of
 * their own. Ray, sweep and overlap calls pack the layer mask and trigger choice into a
 * QueryFilter, describe a volume as a QueryShape, and leave input checks, transform syncing and
 * the search to the world. The forms that return a vector hand the world a full-sized buffer and
 * cut it to the reported count, while the NonAlloc forms pass the caller's span straight through.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {

// The ignore and accept members keep their null defaults, so queries made through this class skip
// no particular collider and run no extra test.
QueryFilter Filter(LayerMask layers, QueryTriggerInteraction triggers) {
    QueryFilter filter;
    filter.layers = layers;
    filter.triggers = triggers;
    return filter;
}

// The "All" forms return every hit, so they ask the world with a buffer as large as the
// number of colliders.
std::vector<RaycastHit> Everything(PhysicsWorld& world) {
    // The world reports a collider at most once per query, so one entry per collider is enough
    // room for every hit.
    return std::vector<RaycastHit>(world.ColliderCount());
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    // The other overload needs somewhere to write its hit; the caller asked for the yes or no
    // alone, so it is dropped.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, Filter(layerMask, triggers), hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::Current();
    std::vector<RaycastHit> hits = Everything(world);
    // The world fills the buffer from the front and returns how many entries it wrote, so the
    // resize cuts off the unused tail. With 10 colliders and 3 hits the vector goes from 10
    // entries to 3; a rejected query returns 0 and leaves it empty.
    hits.resize(static_cast<size_t>(
        world.RaycastAll(origin, direction, maxDistance, Filter(layerMask, triggers), hits)));
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().RaycastAll(origin, direction, maxDistance, Filter(layerMask, triggers),
                                              results);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, LayerMask layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, LayerMask layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 delta = end - start;
    // The offset serves as direction and its length as range: (0,0,0) to (3,0,4) searches 5 units.
    // Equal endpoints give a range of 0, which the world answers with false.
    return PhysicsWorld::Current().Raycast(start, delta, vec::Magnitude(delta), Filter(layerMask, triggers),
                                           hit);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    // The hit is written on success alone; on false it keeps what the caller had in it.
    return PhysicsWorld::Current().Sweep(QueryShape::Sphere(origin, radius), direction, maxDistance,
                                         Filter(layerMask, triggers), SweepStart::SkipOverlaps, hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, LayerMask layerMask,
                                               QueryTriggerInteraction triggers) {
    PhysicsWorld& world = PhysicsWorld::Current();
    std::vector<RaycastHit> hits = Everything(world);
    // SweepAll takes no start option because it applies SkipOverlaps itself, matching SphereCast.
    hits.resize(static_cast<size_t>(world.SweepAll(QueryShape::Sphere(origin, radius), direction, maxDistance,
                                                   Filter(layerMask, triggers), hits)));
    return hits;
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, LayerMask layerMask,
                                QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().SweepAll(QueryShape::Sphere(origin, radius), direction, maxDistance,
                                            Filter(layerMask, triggers), results);
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   LayerMask layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Overlap(QueryShape::Sphere(position, radius), Filter(layerMask, triggers),
                                           results);
}

int Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                    std::span<Collider*> results, LayerMask layerMask,
                                    QueryTriggerInteraction triggers) {
    // CapsuleBetween adds the caps beyond the two points: points 2 apart with radius 0.5 make a
    // capsule 3 long.
    return PhysicsWorld::Current().Overlap(QueryShape::CapsuleBetween(point0, point1, radius),
                                           Filter(layerMask, triggers), results);
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                std::span<Collider*> results, const Quaternion& orientation,
                                LayerMask layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Overlap(QueryShape::Box(center, halfExtents, orientation),
                                           Filter(layerMask, triggers), results);
}

Vector3 Physics::ClosestPoint(const Vector3& point, const Collider& collider, const Vector3& position,
                              const Quaternion& rotation) {
    // Goes to the collider directly, without the world and without a transform sync, since the
    // pose comes from the caller.
    return collider.ClosestPoint(point, position, rotation);
}

bool Physics::QueriesHitTriggers() { return PhysicsWorld::Current().QueriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Current().SetQueriesHitTriggers(hit); }
void Physics::IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine::physics
