/*
 * Mirrors the scene's colliders into a Bullet collision world, answers spatial queries from it and
 * raises enter and exit callbacks. Add gives a collider a body and a lasting sequence number, and
 * SyncTransforms brings changed poses and shapes across before a query or contact pass reads them.
 * Queries run Bullet tests whose callbacks filter through Accepts; the multi-result forms gather
 * into buffers shared in Impl. In the PhysicsCallbacks phase DispatchContacts compares the
 * touching pairs with the previous pass and queues the differences, which RaiseEvents delivers.
 * Bullet moves nothing here: it detects, and the scene owns the poses.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"

namespace engine::physics {

namespace {

// Bullet handles degenerate shapes poorly; nothing is made thinner than this.
constexpr float MinimumExtent = 1e-4f;
// Boxes are rounded by their margin at the edges; a small one keeps them square.
constexpr float BoxMargin = 0.005f;
// Rays and casts of "infinite" length stop here, where float precision is long gone anyway.
constexpr float MaxQueryDistance = 1.0e5f;
// A sweep hit whose normal is this close to perpendicular to the motion does not block it.
constexpr float BlockingEpsilon = 1e-3f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btTransform PoseOf(const Vector3& position, const Quaternion& rotation) {
    // btQuaternion takes w last. Passing the components by name keeps this right whatever order
    // the engine's own constructor uses.
    return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position));
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const Quaternion& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// The cast is valid because Add stores a Collider pointer as the user pointer. The query probe has
// a null one, so it maps to no collider.
Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}
Collider* ColliderOf(const btBroadphaseProxy* proxy) {
    return proxy ? ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

// A negative scale mirrors a shape but does not shrink it: (-2, 1, 1) measures as (2, 1, 1).
Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Folds the address and version of the transform and each of its ancestors into one number, so
// SyncCollider can detect a change anywhere up the chain with a single compare. The address is
// included so that a new parent alters the hash even when the version numbers happen to agree.
uint64_t ChainHash(const Transform& transform) {
    uint64_t hash = 1469598103934665603ull;
    for (const Transform* t = &transform; t; t = t->GetParent()) {
        hash ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t));
        hash *= 1099511628211ull;
        hash ^= t->GetVersion();
        hash *= 1099511628211ull;
    }
    return hash;
}

// A query's convex shape, built on the stack: a query allocates nothing.
class StackShape {
public:
    // The chosen optional holds the Bullet shape in place and _shape points into it. The object
    // must therefore stay where it was built and outlive the test that uses it; a copy would still
    // point into the original.
    explicit StackShape(const QueryShape& q) {
        switch (q.kind) {
            case QueryShape::Kind::Sphere:
                _shape = &_sphere.emplace(Mathf::Max(q.radius, MinimumExtent));
                break;
            case QueryShape::Kind::Capsule: {
                const float radius = Mathf::Max(q.radius, MinimumExtent);
                // Bullet wants the length between the cap centres, not the full height: height 2
                // with radius 0.5 gives 1. A height below the two caps clamps to 0, which is a
                // sphere.
                _shape = &_capsule.emplace(radius, Mathf::Max(q.height - 2.0f * radius, 0.0f));
                break;
            }
            case QueryShape::Kind::Box: {
                const Vector3 half = vec::Max(AbsScale(q.halfExtents), Vector3(MinimumExtent));
                auto& box = _box.emplace(ToBt(half));
                // The margin is held to a quarter of the thinnest half extent so that it cannot
                // swallow a thin box: a half extent of 0.01 gives 0.0025 instead of 0.005.
                box.setMargin(Mathf::Min(BoxMargin, 0.25f * Mathf::Min(half.x, Mathf::Min(half.y, half.z))));
                _shape = &box;
                break;
            }
        }
    }
    btConvexShape* Get() const { return _shape; }

private:
    std::optional<btSphereShape> _sphere;
    std::optional<btCapsuleShape> _capsule;
    std::optional<btBoxShape> _box;
    btConvexShape* _shape = nullptr;
};

// Tests every field whatever the kind, so one check serves all shapes. Queries treat a NaN or
// infinity as finding nothing instead of passing it to Bullet.
bool ValidShape(const QueryShape& q) {
    return Finite(q.center) && Finite(q.rotation) && Finite(q.radius) && Finite(q.height) &&
           Finite(q.halfExtents);
}

}  // namespace

// ---- query shapes

QueryShape QueryShape::Sphere(const Vector3& center, float radius) {
    QueryShape q;
    q.kind = Kind::Sphere;
    q.center = center;
    q.radius = radius;
    return q;
}

QueryShape QueryShape::Capsule(const Vector3& center, const Quaternion& rotation, float radius,
                               float height) {
    QueryShape q;
    q.kind = Kind::Capsule;
    q.center = center;
    q.rotation = rotation;
    q.radius = radius;
    q.height = height;
    return q;
}

QueryShape QueryShape::CapsuleBetween(const Vector3& point0, const Vector3& point1, float radius) {
    // The unrotated capsule stands along Y, so the rotation turns up onto the line between the
    // points. Points (0,0,0) and (0,2,0) with radius 0.5 give centre (0,1,0) and height 3. Equal
    // points give a height of twice the radius, which StackShape builds as a sphere.
    const Vector3 axis = point1 - point0;
    return Capsule((point0 + point1) * 0.5f, quat::FromToRotation(vec::Up, axis), radius,
                   vec::Magnitude(axis) + 2.0f * radius);
}

QueryShape QueryShape::Box(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation) {
    QueryShape q;
    q.kind = Kind::Box;
    q.center = center;
    q.halfExtents = halfExtents;
    q.rotation = rotation;
    return q;
}

// ---- internals

struct PhysicsWorld::PairRecord {
    // The two sequence numbers, smaller first, so a pair has one key whichever way round Bullet
    // reports it. The pairs list stays sorted by this key, which the merge in DispatchContacts
    // depends on.
    uint64_t low = 0;
    uint64_t high = 0;
    Ref<Collider> first;  // the lower sequence
    Ref<Collider> second;
    // Fixed when the pair first touches. Changing isTrigger during the contact does not alter it,
    // so the exit callback is of the same kind as the enter.
    bool trigger = false;
    // Whether the enter callbacks went out; only then does the pair owe exit callbacks.
    bool entered = false;
};

struct PhysicsWorld::ContactEvent {
    // An event is a copy of its pair, not a pointer to it, because callbacks can erase records
    // from the pairs list while events are still waiting.
    bool enter = false;
    bool trigger = false;
    uint64_t low = 0;
    uint64_t high = 0;
    Ref<Collider> first;
    Ref<Collider> second;
};

struct PhysicsWorld::Impl {
    // Pairs of colliders whose layers do not collide never reach the narrow phase.
    struct LayerFilter final : btOverlapFilterCallback {
        // Set before the filter is installed, since every pair test dereferences it.
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const Collider* ca = ColliderOf(a);
            const Collider* cb = ColliderOf(b);
            return ca && cb && world->LayersCollide(*ca, *cb);
        }
    };

    // A collider's nearest hit so far, as a fraction of the query length. Ray queries leave point
    // at zero and derive it afterwards; sweeps fill it from Bullet.
    struct Candidate {
        Collider* collider = nullptr;
        float fraction = 0.0f;
        Vector3 point{0.0f, 0.0f, 0.0f};
        Vector3 normal{0.0f, 0.0f, 0.0f};
    };

    // Plain pointers are enough because the list is used up within one contact pass before any
    // callback runs. Records that live longer hold a Ref.
    struct Touch {
        uint64_t low;
        uint64_t high;
        Collider* first;
        Collider* second;
    };

    // Declaration order matters: the dispatcher needs the configuration, and the world needs all
    // three before it. Destruction runs in reverse, so the world goes before the parts it points
    // to.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    LayerFilter filter;
    // The stand-in for a query's shape in overlap and penetration tests; never in the world.
    btCollisionObject probe;

    // Shared by the multi-result queries and cleared at the start of each, so an accept function
    // must not start another such query while one is running.
    std::vector<Candidate> candidates;
    std::vector<Touch> touching;
    std::vector<PairRecord> pairs;
    std::vector<PairRecord> nextPairs;
    std::vector<ContactEvent> events;
    // An index, not an iterator, because callbacks can append to events while RaiseEvents walks
    // it.
    size_t nextEvent = 0;
    // Reused by the buffer queries so that they allocate nothing once warm.
    std::vector<Collider*> overlapScratch;
    // The running query's stamp (see Collider::_queryStamp).
    uint64_t stamp = 0;

    // Records a hit, keeping each collider's nearest.
    void Record(Collider& collider, float fraction, const Vector3& point, const Vector3& normal) {
        // A matching stamp means this query already has an entry for the collider, and _queryIndex
        // says where. That finds repeats without searching: a mesh hit at fraction 0.6 and then
        // 0.3 ends as one candidate at 0.3.
        if (collider._queryStamp == stamp) {
            Candidate& known = candidates[static_cast<size_t>(collider._queryIndex)];
            if (fraction < known.fraction) known = {&collider, fraction, point, normal};
            return;
        }
        collider._queryStamp = stamp;
        collider._queryIndex = static_cast<int32_t>(candidates.size());
        candidates.push_back({&collider, fraction, point, normal});
    }

    void SortCandidates() {
        // Must wait until the last Record, because sorting invalidates the stored _queryIndex
        // values. Equal fractions fall back to the sequence number, so ties come out in a stable
        // order.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.fraction != b.fraction) return a.fraction < b.fraction;
            return a.collider->_sequence < b.collider->_sequence;
        });
    }
};

namespace {

// Receives ray hits from Bullet in one of two modes. Closest mode shortens the ray at each hit and
// keeps the last one; all mode leaves the ray at full length and passes each hit to the sink.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& world;
    const QueryFilter& filter;
    bool (PhysicsWorld::*accepts)(const Collider&, const QueryFilter&) const;
    bool all;
    // all: every collider's nearest hit goes to the sink; closest: kept here.
    void (*sink)(void* impl, Collider&, float, const Vector3&, const Vector3&) = nullptr;
    void* impl = nullptr;
    Collider* best = nullptr;
    Vector3 bestNormal{0.0f, 0.0f, 0.0f};

    RayCallback(const PhysicsWorld& w, const QueryFilter& f,
                bool (PhysicsWorld::*a)(const Collider&, const QueryFilter&) const, bool everyHit)
        : world(w), filter(f), accepts(a), all(everyHit) {}

    // Runs before the ray is tested against the shape, so a refused collider can neither be
    // reported nor shorten the ray in front of an accepted one.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(proxy);
        return c && (world.*accepts)(*c, filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(result.m_collisionObject);
        if (!c) return m_closestHitFraction;
        // Bullet may give the normal in the object's own space; the object's basis turns it to
        // world space. The basis is a pure rotation here because scale is built into the shape.
        const btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                               : result.m_collisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        if (all) {
            // No point is worked out at this stage; RaycastAll computes it from the fraction.
            sink(impl, *c, result.m_hitFraction, Vector3(0.0f), vec::Normalized(FromBt(n)));
            // Still the full range, so a near hit does not hide the colliders behind it.
            return m_closestHitFraction;
        }
        // No comparison is needed: Bullet reports only hits nearer than m_closestHitFraction, so
        // each one that arrives replaces the last.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        best = c;
        bestNormal = vec::Normalized(FromBt(n));
        return result.m_hitFraction;
    }
};

// The sweep counterpart of RayCallback, with two more rules: what to do with shapes overlapped at
// the start, and which normals count as blocking.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld& world;
    const QueryFilter& filter;
    bool (PhysicsWorld::*accepts)(const Collider&, const QueryFilter&) const;
    bool all;
    SweepStart start;
    Vector3 direction;
    void (*sink)(void* impl, Collider&, float, const Vector3&, const Vector3&) = nullptr;
    void* impl = nullptr;
    Collider* best = nullptr;
    // Hit fractions lie between 0 and 1, so starting at 2 lets the first hit win even at the very
    // end of the sweep.
    float bestFraction = 2.0f;
    Vector3 bestPoint{0.0f, 0.0f, 0.0f};
    Vector3 bestNormal{0.0f, 0.0f, 0.0f};

    SweepCallback(const PhysicsWorld& w, const QueryFilter& f,
                  bool (PhysicsWorld::*a)(const Collider&, const QueryFilter&) const, bool everyHit,
                  SweepStart s, const Vector3& dir)
        : world(w), filter(f), accepts(a), all(everyHit), start(s), direction(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(proxy);
        return c && (world.*accepts)(*c, filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(result.m_hitCollisionObject);
        if (!c) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        const Vector3 normal = vec::Normalized(FromBt(n));
        const float fraction = result.m_hitFraction;
        // Fraction 0 means the shape touched this collider before moving. Returning the unchanged
        // range lets the sweep go on to find what lies beyond it.
        if (start == SweepStart::SkipOverlaps && fraction <= 0.0f) return m_closestHitFraction;
        // A blocking surface faces against the motion, so its dot product is clearly negative.
        // Moving along (0,-1,0), a floor with normal (0,1,0) gives -1 and is kept, while a wall
        // with normal (1,0,0) gives 0 and is passed over, so sliding along or moving away from a
        // surface is not stopped by it.
        if (start == SweepStart::ReportBlocking && vec::Dot(normal, direction) > -BlockingEpsilon)
            return m_closestHitFraction;
        // Despite the member's name, Bullet gives the sweep's hit point in world space.
        const Vector3 point = FromBt(result.m_hitPointLocal);
        if (all) {
            sink(impl, *c, fraction, point, normal);
            return m_closestHitFraction;
        }
        // Strictly less, so of two hits at the same fraction the first reported is kept. Lowering
        // m_closestHitFraction lets Bullet drop anything farther.
        if (fraction < bestFraction) {
            bestFraction = fraction;
            best = c;
            bestPoint = point;
            bestNormal = normal;
            m_closestHitFraction = fraction;
        }
        return m_closestHitFraction;
    }
};

// Collects the colliders a probe touches. The sink can be called several times for one collider,
// once per contact point, so removing repeats is left to Overlap.
struct ContactCallback final : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld& world;
    const QueryFilter& filter;
    bool (PhysicsWorld::*accepts)(const Collider&, const QueryFilter&) const;
    const btCollisionObject* probe;
    void (*sink)(void* impl, Collider&) = nullptr;
    void* impl = nullptr;

    ContactCallback(const PhysicsWorld& w, const QueryFilter& f,
                    bool (PhysicsWorld::*a)(const Collider&, const QueryFilter&) const,
                    const btCollisionObject* p)
        : world(w), filter(f), accepts(a), probe(p) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(proxy);
        return c && (world.*accepts)(*c, filter);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points that are close but still apart, with a positive distance.
        // Exactly 0 counts as touching.
        if (point.getDistance() > 0.0f) return 0.0f;
        // The probe can arrive as either side of the pair, so the collider is whichever object is
        // not the probe.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (Collider* c = ColliderOf(other)) sink(impl, *c);
        return 0.0f;
    }
};

// Bit for bit, so that a field that is not a number compares equal to itself and a broken
// shape is not rebuilt (and logged) again at every query.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // The empty case is settled first because data() of an empty vector may be null, which memcmp
    // must not be given. Different bits for equal values, such as 0.0 and -0.0, count as a change
    // and cost no more than a rebuild.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Two three-float vectors and the direction fill 28 bytes. Padding bytes would have unspecified
// contents and make equal shapes look different.
static_assert(sizeof(ShapeFields) == 7 * sizeof(float), "compared bit for bit: no padding");

// Members a shape does not use keep their defaults, so two snapshots of an unchanged collider
// match. A mesh yields the defaults alone; its arrays are compared separately in ShapeFieldsMoved.
ShapeFields FieldsOf(const Collider& c) {
    ShapeFields fields;
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            fields.center = box.center;
            fields.extent = box.size;
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            fields.center = sphere.center;
            fields.extent.x = sphere.radius;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            fields.center = capsule.center;
            fields.extent = {capsule.radius, capsule.height, 0.0f};
            fields.direction = capsule.direction;
            break;
        }
        case ColliderShape::Mesh:
            break;
    }
    return fields;
}

// The deepest contact of a pair test, seen from the probe.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    float depth = 0.0f;
    Vector3 direction{0.0f, 0.0f, 0.0f};

    explicit PenetrationCallback(const btCollisionObject* p) : probe(p) {}

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet's distance is negative when shapes penetrate, so -0.2 becomes a depth of 0.2.
        // Since depth starts at 0, separated and barely touching points are skipped, and only a
        // deeper point replaces the current one.
        const float d = -point.getDistance();
        if (d <= depth) return 0.0f;
        // The normal points from the second object towards the first.
        const btVector3 n =
            a->getCollisionObject() == probe ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        depth = d;
        // With the sign settled for either side, this is the way the probe has to move to get out.
        direction = vec::Normalized(FromBt(n));
        return 0.0f;
    }
};

}  // namespace

// ---- the world

PhysicsWorld::PhysicsWorld(Application& app) : _app(app), _impl(std::make_unique<Impl>()) {
    // Every layer collides with every other until IgnoreLayerCollision clears bits.
    _collisionMasks.fill(AllLayers);
    _impl->filter.world = this;
    _impl->world.getPairCache()->setOverlapFilterCallback(&_impl->filter);
    // Poses are mirrored by SyncTransforms, so Bullet need not recompute every bound itself.
    _impl->world.setForceUpdateAllAabbs(false);
    // Keeps the probe from being taken for a collider by ColliderOf.
    _impl->probe.setUserPointer(nullptr);
    // The hook holds this world's address, so the world must still exist whenever the phase runs.
    app.AddPhaseHook(FramePhase::PhysicsCallbacks, [this] { DispatchContacts(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders can outlive the world, so each is detached: its object leaves Bullet while the
    // Bullet world still exists, and its back pointer is cleared so that a later Remove returns at
    // once. No exit callbacks are raised.
    for (Collider* c : _colliders) {
        if (c->_body && c->_body->inBullet) {
            _impl->world.removeCollisionObject(&c->_body->object);
            c->_body->inBullet = false;
        }
        c->_world = nullptr;
        c->_inWorld = false;
    }
    _colliders.clear();
}

PhysicsWorld& PhysicsWorld::Current() { return Application::Require().Module<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::Of(const Component& component) {
    return component.GetApplication().Module<PhysicsWorld>();
}

void PhysicsWorld::IgnoreLayerCollision(int32_t layerA, int32_t layerB, bool ignore) {
    if (layerA < 0 || layerA >= LayerCount || layerB < 0 || layerB >= LayerCount) {
        Log::Error("[physics] IgnoreLayerCollision: layers must be in 0..31, got " + std::to_string(layerA) +
                   " and " + std::to_string(layerB));
        return;
    }
    if (ignore) {
        // Both rows change because LayersCollide reads just the first collider's row. Ignoring
        // layers 2 and 5 clears bit 5 in mask 2 and bit 2 in mask 5, so the answer is the same in
        // either order.
        _collisionMasks[static_cast<size_t>(layerA)] &= ~LayerBit(layerB);
        _collisionMasks[static_cast<size_t>(layerB)] &= ~LayerBit(layerA);
    } else {
        _collisionMasks[static_cast<size_t>(layerA)] |= LayerBit(layerB);
        _collisionMasks[static_cast<size_t>(layerB)] |= LayerBit(layerA);
    }
    // Pairs are filtered when Bullet finds them: make it find them again.
    for (Collider* c : _colliders) {
        // Marked changed so that the next contact pass examines the collider even if it stood
        // still. Resulting enters and exits come from that pass, not from this call.
        c->_changed = true;
        if (c->_body->inBullet) _impl->world.refreshBroadphaseProxy(&c->_body->object);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int32_t layerA, int32_t layerB) const {
    if (layerA < 0 || layerA >= LayerCount || layerB < 0 || layerB >= LayerCount) return false;
    return (_collisionMasks[static_cast<size_t>(layerA)] & LayerBit(layerB)) == 0;
}

LayerMask PhysicsWorld::GetLayerCollisionMask(int32_t layer) const {
    return layer >= 0 && layer < LayerCount ? _collisionMasks[static_cast<size_t>(layer)] : NoLayers;
}

bool PhysicsWorld::LayersCollide(const Collider& a, const Collider& b) const {
    // A layer outside 0..31 has an empty mask and an empty bit, so such a collider collides with
    // nothing.
    if (!a.HasGameObject() || !b.HasGameObject()) return false;
    return (GetLayerCollisionMask(a.GetGameObject().GetLayer()) & LayerBit(b.GetGameObject().GetLayer())) !=
           0;
}

bool PhysicsWorld::Accepts(const Collider& collider, const QueryFilter& filter) const {
    // The cheap refusals come first and the caller's accept function last, since Bullet asks this
    // for each collider its broad search turns up. The layer collision matrix plays no part:
    // queries look at the filter's mask alone.
    if (&collider == filter.ignore || !collider._inWorld || !collider.HasGameObject()) return false;
    if ((filter.layers & LayerBit(collider.GetGameObject().GetLayer())) == 0) return false;
    if (collider.isTrigger) {
        // UseGlobal follows the world's setting, Collide overrides it, and Ignore matches neither
        // test and so refuses triggers.
        const bool hitTriggers =
            filter.triggers == QueryTriggerInteraction::Collide ||
            (filter.triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
        if (!hitTriggers) return false;
    }
    return !filter.accept || filter.accept(filter.context, collider);
}

// ---- registration

void PhysicsWorld::Add(Collider& collider) {
    if (collider._world == this) return;
    collider._world = this;
    collider._inWorld = true;
    // Zero means never registered. The number is given once and survives Remove, so disabling and
    // enabling a collider does not change its place in query results or callback order.
    if (collider._sequence == 0) collider._sequence = _nextSequence++;
    // Keeps the list sorted by sequence. If 1 and 3 are present and 2 is enabled again, it goes
    // back between them.
    const auto at =
        std::lower_bound(_colliders.begin(), _colliders.end(), &collider,
                         [](const Collider* a, const Collider* b) { return a->_sequence < b->_sequence; });
    // Both vectors share one index per collider. The watch goes in first because inserting into
    // _colliders invalidates the iterator its offset is computed from.
    _shapeWatches.insert(_shapeWatches.begin() + (at - _colliders.begin()), WatchOf(collider));
    _colliders.insert(at, &collider);
    // The body stays with the collider through Remove, so enabling it again can reuse the shape
    // already built.
    if (!collider._body) {
        collider._body = std::make_unique<ColliderBody>();
        collider._body->object.setUserPointer(&collider);
    }
    collider._shapeDirty = true;
    collider._poseDirty = true;
    // No real layer is -1, so the layer counts as changed at the first sync.
    collider._mirroredLayer = -1;
    _dirty = true;
    // Built at once, so that a query made right after enabling it sees it.
    SyncCollider(collider);
}

void PhysicsWorld::Remove(Collider& collider, bool raiseExits) {
    if (collider._world != this) return;
    if (collider._body && collider._body->inBullet) {
        _impl->world.removeCollisionObject(&collider._body->object);
        collider._body->inBullet = false;
    }
    // The offset is used for both vectors, and the watch is erased before the iterator becomes
    // invalid.
    if (const auto found = std::find(_colliders.begin(), _colliders.end(), &collider);
        found != _colliders.end()) {
        _shapeWatches.erase(_shapeWatches.begin() + (found - _colliders.begin()));
        _colliders.erase(found);
    }
    collider._world = nullptr;
    collider._inWorld = false;
    // Out of the world first, so that what the exit callbacks query no longer sees it.
    EndPairsOf(collider, raiseExits);
}

void PhysicsWorld::Reinsert(Collider& collider) {
    // Ends the collider's current pairs and registers it afresh if it is still active. Its
    // sequence number is kept, so its place in the order is too.
    Remove(collider);
    if (collider.IsActiveAndEnabled()) Add(collider);
}

// ---- mirroring poses

PhysicsWorld::ShapeWatch PhysicsWorld::WatchOf(const Collider& c) {
    // The shape fields lead each shape's class, one after another; where a compiler laid them
    // out otherwise the watch falls back to comparing them one by one.
    auto span = [](const auto& first, const auto& last) {
        // Covers the bytes from the start of the first field to the end of the last. For a box
        // that is center and size, six floats or 24 bytes.
        const auto* begin = reinterpret_cast<const std::byte*>(&first);
        const auto* end = reinterpret_cast<const std::byte*>(&last) + sizeof(last);
        ShapeWatch watch;
        // A backward or oversized range leaves watch.fields null, which tells SyncTransforms to
        // use ShapeFieldsMoved instead.
        if (end > begin && static_cast<size_t>(end - begin) <= watch.seen.size()) {
            // Points into the collider itself, so the watch is valid only while the collider lives
            // at this address; Remove erases it.
            watch.fields = begin;
            watch.size = static_cast<uint32_t>(end - begin);
            std::memcpy(watch.seen.data(), begin, watch.size);
        }
        return watch;
    };
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            return span(box.center, box.size);
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            return span(sphere.center, sphere.radius);
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            // Reaching from center to direction takes in radius and height between them, so a
            // write to any of the four is noticed.
            return span(capsule.center, capsule.direction);
        }
        case ColliderShape::Mesh:
            // A mesh keeps its data on the heap, where comparing the vector objects' own bytes
            // would miss an edited vertex. The empty watch sends it to the full comparison.
            break;
    }
    return {};
}

void PhysicsWorld::SyncTransforms() {
    // Shape fields are public and may be written without their setters: a few compares per
    // collider find that, so queries and the next contact pass see the new shape.
    for (size_t i = 0; i < _colliders.size(); ++i) {
        Collider* c = _colliders[i];
        ShapeWatch& watch = _shapeWatches[i];
        bool moved = false;
        if (watch.fields) {
            moved = std::memcmp(watch.fields, watch.seen.data(), watch.size) != 0;
            // The copy is brought up to date so that one write is noticed once and not at every
            // later query.
            if (moved) std::memcpy(watch.seen.data(), watch.fields, watch.size);
        } else {
            moved = ShapeFieldsMoved(*c);
        }
        if (moved && !c->_shapeDirty) {
            c->_shapeDirty = true;
            // The pose is stale too, because a shape's center is folded into the Bullet object's
            // position.
            c->_poseDirty = true;
            _dirty = true;
        }
    }
    SceneManager* scenes = _app.FindModule<SceneManager>();
    if (_dirty) {
        // Colliders came, went or changed shape: everything is looked at, so the list of moved
        // transforms is spent too.
        _dirty = false;
        if (scenes) scenes->TakeSpatialChanges([](Transform&) {});
        for (size_t i = 0; i < _colliders.size(); ++i) SyncCollider(*_colliders[i]);
        return;
    }
    if (!scenes || !scenes->HasSpatialChanges()) return;
    // Only what moved, and what lies below it: a level's walls are not looked at again every
    // time a body takes a step.
    _movedColliders.clear();
    // A moved parent carries its children, so colliders are gathered from the whole subtree. If
    // one is listed twice, its second sync finds the hash unchanged and does almost nothing.
    scenes->TakeSpatialChanges([this](Transform& moved) {
        moved.GetGameObject().GetComponentsInChildren<Collider>(_movedColliders);
    });
    // The subtree can hold disabled colliders or ones registered elsewhere; those have nothing to
    // mirror in this world.
    for (Collider* c : _movedColliders)
        if (c->_world == this && c->_inWorld) SyncCollider(*c);
}

void PhysicsWorld::SyncCollider(Collider& c) {
    // Expects a registered collider, as Add creates the body before the first call.
    ColliderBody& body = *c._body;
    const uint64_t hash = ChainHash(c.GetTransform());
    const bool moved = c._poseDirty || hash != c._chainHash;
    if (moved) {
        c._chainHash = hash;
        c._poseDirty = false;
        const Vector3 position = c.PosePosition();
        const Quaternion rotation = c.PoseRotation();
        const Vector3 scale = c.PoseScale();
        Vector3 localCenter{0.0f, 0.0f, 0.0f};
        switch (c.Shape()) {
            case ColliderShape::Box:
                localCenter = static_cast<const BoxCollider&>(c).center;
                break;
            case ColliderShape::Sphere:
                localCenter = static_cast<const SphereCollider&>(c).center;
                break;
            case ColliderShape::Capsule:
                localCenter = static_cast<const CapsuleCollider&>(c).center;
                break;
            case ColliderShape::Mesh:
                break;
        }
        // The offset is scaled, then rotated, then moved. Center (1,0,0) at scale 2 becomes
        // (2,0,0), a half turn about Y makes it (-2,0,0), and position (10,0,0) puts the origin at
        // (8,0,0). A mesh has no offset because its vertices carry their own.
        const Vector3 origin = position + rotation * (localCenter * scale);
        // A pose with NaN or infinity is not passed on; the object keeps its last finite one.
        if (Finite(origin) && Finite(rotation)) body.object.setWorldTransform(PoseOf(origin, rotation));
        // Scale is built into the Bullet shape instead of its transform, so a new scale needs a
        // new shape.
        if (scale != body.scale) {
            body.scale = scale;
            c._shapeDirty = true;
        }
    }
    if (c._shapeDirty) {
        RebuildShape(c);
        c._changed = true;
    } else if (moved && body.inBullet) {
        // Bullet is told not to refresh bounds itself, so without this the broad search would look
        // for the object at its old place.
        _impl->world.updateSingleAabb(&body.object);
    }
    if (moved) c._changed = true;
    const int32_t layer = c.GetGameObject().GetLayer();
    if (layer != c._mirroredLayer) {
        c._mirroredLayer = layer;
        c._changed = true;
        // Layer pairs are filtered when the proxy's overlaps are found, so a new layer takes
        // effect by making Bullet find them again.
        if (body.inBullet) _impl->world.refreshBroadphaseProxy(&body.object);
    }
}

bool PhysicsWorld::ShapeFieldsMoved(const Collider& c) {
    const ColliderBody& body = *c._body;
    if (c.Shape() == ColliderShape::Mesh) {
        const auto& mesh = static_cast<const MeshCollider&>(c);
        // Compares whole arrays, so its cost grows with the size of the mesh.
        return !SameBits(mesh.vertices, body.sourceVertices) ||
               !SameBits(mesh.triangles, body.sourceTriangles);
    }
    const ShapeFields now = FieldsOf(c);
    return std::memcmp(&now, &body.fields, sizeof now) != 0;
}

void PhysicsWorld::RebuildShape(Collider& c) {
    // Cleared up front so that a collider whose shape cannot be built is tried and logged once per
    // change, not at every query.
    c._shapeDirty = false;
    ColliderBody& body = *c._body;
    if (c.Shape() == ColliderShape::Mesh) {
        const auto& mesh = static_cast<const MeshCollider&>(c);
        // Snapshots are taken before the shape is checked, so even a rejected state counts as seen
        // by ShapeFieldsMoved.
        body.sourceVertices = mesh.vertices;
        body.sourceTriangles = mesh.triangles;
    } else {
        body.fields = FieldsOf(c);
    }
    const Vector3 scale = AbsScale(body.scale);
    // The key holds final dimensions with scale applied, so a sphere of radius 1 at scale 1 and
    // one of radius 0.5 at scale 2 match and can use the same Bullet shape.
    ShapeKey key;
    key.kind = static_cast<int32_t>(c.Shape());
    std::string problem;
    switch (c.Shape()) {
        case ColliderShape::Box: {
            // Size (2,1,1) at scale (1,3,1) gives half extents (1, 1.5, 0.5).
            const Vector3 half = AbsScale(static_cast<const BoxCollider&>(c).size * scale) * 0.5f;
            if (!Finite(half)) problem = "its size is not finite";
            key.values = {half.x, half.y, half.z, 0.0f};
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1,3,2)
            // becomes 1.5.
            const float radius = std::fabs(static_cast<const SphereCollider&>(c).radius) *
                                 Mathf::Max(scale.x, Mathf::Max(scale.y, scale.z));
            if (!Finite(radius)) problem = "its radius is not finite";
            key.values = {radius, 0.0f, 0.0f, 0.0f};
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            // Asked at the origin without rotation because just the radius and half segment are
            // needed; the Bullet object carries the pose.
            const auto world = capsule.WorldShapeAt(Vector3(0.0f), quat::Identity(), body.scale);
            if (!Finite(world.radius) || !Finite(world.halfSegment)) problem = "its size is not finite";
            // Any direction outside 0..2 is built along Y.
            const int32_t axis = capsule.direction >= 0 && capsule.direction <= 2 ? capsule.direction : 1;
            key.values = {world.radius, world.halfSegment, static_cast<float>(axis), 0.0f};
            break;
        }
        case ColliderShape::Mesh:
            problem = static_cast<const MeshCollider&>(c).Problem();
            break;
    }

    const bool isMesh = c.Shape() == ColliderShape::Mesh;
    if (problem.empty() && !isMesh && body.shape && key == body.key) {
        // The shape is still right but the object is out of Bullet, as after disabling and
        // enabling the collider, so it goes back in without a rebuild.
        if (c._inWorld && !body.inBullet) {
            _impl->world.addCollisionObject(&body.object);
            body.inBullet = true;
            c._mirroredLayer = c.GetGameObject().GetLayer();
        }
        return;
    }

    // Bullet must not hold the object while its shape (or a mesh's storage) is replaced.
    const bool wasInBullet = body.inBullet;
    if (wasInBullet) {
        _impl->world.removeCollisionObject(&body.object);
        body.inBullet = false;
    }

    // The collider stays registered but has no object in Bullet, so queries and contacts pass it
    // by until its fields or scale change. If it was in Bullet, its current pairs end now.
    if (!problem.empty()) {
        Log::Error("[physics] " + c.GetTypeName() + " on '" + c.GetName() + "' has no shape: " + problem);
        if (wasInBullet) EndPairsOf(c, true);
        return;
    }

    if (isMesh) {
        const auto& mesh = static_cast<const MeshCollider&>(c);
        // The shape refers to the interface, and the interface to the two arrays, so they are
        // taken down in that order.
        body.shape.reset();
        body.meshInterface.reset();
        body.meshVertices.clear();
        body.meshIndices.clear();
        // A mesh without triangles simply collides with nothing. There is no shape to hand to
        // Bullet, so the object stays out.
        if (mesh.triangles.empty()) {
            if (wasInBullet) EndPairsOf(c, true);
            return;
        }
        body.meshVertices.reserve(mesh.vertices.size() * 3);
        for (const Vector3& v : mesh.vertices) {
            // Uses the signed scale, unlike the other shapes: a negative axis has to mirror the
            // vertices, not just size them.
            const Vector3 s = v * body.scale;
            body.meshVertices.insert(body.meshVertices.end(), {s.x, s.y, s.z});
        }
        body.meshIndices.assign(mesh.triangles.begin(), mesh.triangles.end());
        // Bullet keeps pointers to these arrays without copying them, so they must not be resized
        // or edited while the shape exists.
        body.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(body.meshIndices.size() / 3), body.meshIndices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices.size()),
            body.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        body.shape = std::make_unique<btBvhTriangleMeshShape>(body.meshInterface.get(), true, true);
        body.key = key;
    } else if (body.spare && key == body.spareKey) {
        // Swapping back to the previous dimensions builds nothing, so a collider alternating
        // between two sizes settles into reusing two shapes.
        std::swap(body.shape, body.spare);
        std::swap(body.key, body.spareKey);
    } else {
        std::unique_ptr<btCollisionShape> shape;
        switch (c.Shape()) {
            case ColliderShape::Box: {
                // The minimum is applied here and not in the key: a box of zero thickness keeps 0
                // in its key but is built 0.0001 thick to each side.
                const Vector3 half =
                    vec::Max(Vector3(key.values[0], key.values[1], key.values[2]), Vector3(MinimumExtent));
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                box->setMargin(Mathf::Min(BoxMargin, 0.25f * Mathf::Min(half.x, Mathf::Min(half.y, half.z))));
                shape = std::move(box);
                break;
            }
            case ColliderShape::Sphere:
                shape = std::make_unique<btSphereShape>(Mathf::Max(key.values[0], MinimumExtent));
                break;
            case ColliderShape::Capsule: {
                const float radius = Mathf::Max(key.values[0], MinimumExtent);
                // Bullet takes the full distance between cap centres, so a half segment of 0.5
                // becomes 1.
                const float cylinder = 2.0f * key.values[1];
                const int axis = static_cast<int>(key.values[2]);
                if (axis == 0)
                    shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                else if (axis == 2)
                    shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                else
                    shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                break;
            }
            case ColliderShape::Mesh:
                break;
        }
        // The replaced shape becomes the spare and the older spare is freed. Bullet no longer
        // holds the object at this point, so nothing in it refers to either.
        body.spare = std::move(body.shape);
        body.spareKey = body.key;
        body.shape = std::move(shape);
        body.key = key;
    }

    // Set before the object is added, because Bullet computes its bounds from the shape on
    // insertion.
    body.object.setCollisionShape(body.shape.get());
    if (c._inWorld) {
        _impl->world.addCollisionObject(&body.object);
        body.inBullet = true;
        // Insertion already filters by the current layer, so recording it spares SyncCollider a
        // refresh.
        c._mirroredLayer = c.GetGameObject().GetLayer();
    }
}

// ---- queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, RaycastHit& hit) {
    const Vector3 dir = vec::Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones. Rejected queries return before the sync and leave hit untouched.
    if (!Finite(origin) || !Finite(dir) || dir == vec::Zero || !(maxDistance > 0.0f)) return false;
    const float length = Mathf::Min(maxDistance, MaxQueryDistance);
    SyncTransforms();
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback callback(*this, filter, &PhysicsWorld::Accepts, false);
    _impl->world.rayTest(from, to, callback);
    if (!callback.best) return false;
    // Bullet reports a fraction of the ray: 0.25 of a length of 20 is a distance of 5.
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = callback.bestNormal;
    hit.collider = callback.best;
    return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             const QueryFilter& filter, std::span<RaycastHit> results) {
    const Vector3 dir = vec::Normalized(direction);
    if (!Finite(origin) || !Finite(dir) || dir == vec::Zero || !(maxDistance > 0.0f)) return 0;
    const float length = Mathf::Min(maxDistance, MaxQueryDistance);
    SyncTransforms();
    Impl& impl = *_impl;
    impl.candidates.clear();
    // A fresh stamp makes all marks from earlier queries stale at once, without visiting the
    // colliders to reset them.
    impl.stamp = _nextQueryStamp++;
    RayCallback callback(*this, filter, &PhysicsWorld::Accepts, true);
    callback.impl = &impl;
    callback.sink = [](void* target, Collider& c, float fraction, const Vector3& point,
                       const Vector3& normal) {
        static_cast<Impl*>(target)->Record(c, fraction, point, normal);
    };
    _impl->world.rayTest(ToBt(origin), ToBt(origin + dir * length), callback);
    impl.SortCandidates();
    // Cut after sorting, so a buffer of 2 with 5 hits receives the two nearest.
    const size_t count = std::min(results.size(), impl.candidates.size());
    for (size_t i = 0; i < count; ++i) {
        const auto& c = impl.candidates[i];
        results[i].distance = c.fraction * length;
        results[i].point = origin + dir * results[i].distance;
        results[i].normal = c.normal;
        results[i].collider = c.collider;
    }
    return static_cast<int>(count);
}

bool PhysicsWorld::Sweep(const QueryShape& shape, const Vector3& direction, float maxDistance,
                         const QueryFilter& filter, SweepStart start, RaycastHit& hit) {
    const Vector3 dir = vec::Normalized(direction);
    if (!ValidShape(shape) || !Finite(dir) || dir == vec::Zero || !(maxDistance > 0.0f)) return false;
    const float length = Mathf::Min(maxDistance, MaxQueryDistance);
    SyncTransforms();
    StackShape convex(shape);
    SweepCallback callback(*this, filter, &PhysicsWorld::Accepts, false, start, dir);
    // Start and end share one rotation, so the shape slides without turning.
    _impl->world.convexSweepTest(convex.Get(), PoseOf(shape.center, shape.rotation),
                                 PoseOf(shape.center + dir * length, shape.rotation), callback, 0.0f);
    if (!callback.best) return false;
    hit.distance = callback.bestFraction * length;
    // This is where the surfaces meet, not where the shape's centre ends up; that is shape.center
    // plus the unit direction times the distance.
    hit.point = callback.bestPoint;
    hit.normal = callback.bestNormal;
    hit.collider = callback.best;
    return true;
}

int PhysicsWorld::SweepAll(const QueryShape& shape, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, std::span<RaycastHit> results) {
    const Vector3 dir = vec::Normalized(direction);
    if (!ValidShape(shape) || !Finite(dir) || dir == vec::Zero || !(maxDistance > 0.0f)) return 0;
    const float length = Mathf::Min(maxDistance, MaxQueryDistance);
    SyncTransforms();
    Impl& impl = *_impl;
    impl.candidates.clear();
    impl.stamp = _nextQueryStamp++;
    StackShape convex(shape);
    // Colliders touched at the start are left out, since their fraction of 0 would otherwise put
    // them ahead of every real hit.
    SweepCallback callback(*this, filter, &PhysicsWorld::Accepts, true, SweepStart::SkipOverlaps, dir);
    callback.impl = &impl;
    callback.sink = [](void* target, Collider& c, float fraction, const Vector3& point,
                       const Vector3& normal) {
        static_cast<Impl*>(target)->Record(c, fraction, point, normal);
    };
    _impl->world.convexSweepTest(convex.Get(), PoseOf(shape.center, shape.rotation),
                                 PoseOf(shape.center + dir * length, shape.rotation), callback, 0.0f);
    impl.SortCandidates();
    const size_t count = std::min(results.size(), impl.candidates.size());
    for (size_t i = 0; i < count; ++i) {
        const auto& c = impl.candidates[i];
        results[i].distance = c.fraction * length;
        results[i].point = c.point;
        results[i].normal = c.normal;
        results[i].collider = c.collider;
    }
    return static_cast<int>(count);
}

int PhysicsWorld::Overlap(const QueryShape& shape, const QueryFilter& filter, std::span<Collider*> results) {
    if (!ValidShape(shape) || results.empty()) return 0;
    SyncTransforms();
    Impl& impl = *_impl;
    impl.overlapScratch.clear();
    impl.stamp = _nextQueryStamp++;
    StackShape convex(shape);
    // The probe borrows a shape that lives on this stack frame. It is cleared again after the test
    // so that no dangling pointer stays behind.
    impl.probe.setCollisionShape(convex.Get());
    impl.probe.setWorldTransform(PoseOf(shape.center, shape.rotation));
    ContactCallback callback(*this, filter, &PhysicsWorld::Accepts, &impl.probe);
    callback.impl = &impl;
    callback.sink = [](void* target, Collider& c) {
        Impl& owner = *static_cast<Impl*>(target);
        // Contacts arrive per point, so a box resting on the probe may show up four times. The
        // stamp lets the first through and drops the rest.
        if (c._queryStamp == owner.stamp) return;
        c._queryStamp = owner.stamp;
        owner.overlapScratch.push_back(&c);
    };
    impl.world.contactTest(&impl.probe, callback);
    impl.probe.setCollisionShape(nullptr);
    // Bullet's order follows its internal tree, so sorting comes before the cut and a short buffer
    // keeps the colliders enabled first.
    std::sort(impl.overlapScratch.begin(), impl.overlapScratch.end(),
              [](const Collider* a, const Collider* b) { return a->_sequence < b->_sequence; });
    const size_t count = std::min(results.size(), impl.overlapScratch.size());
    std::copy_n(impl.overlapScratch.begin(), count, results.begin());
    return static_cast<int>(count);
}

bool PhysicsWorld::ComputePenetration(const QueryShape& shape, const Collider& collider, Vector3& direction,
                                      float& depth) {
    if (!ValidShape(shape) || collider._world != this || !collider._body || !collider._body->inBullet)
        return false;
    SyncTransforms();
    Impl& impl = *_impl;
    StackShape convex(shape);
    impl.probe.setCollisionShape(convex.Get());
    impl.probe.setWorldTransform(PoseOf(shape.center, shape.rotation));
    PenetrationCallback callback(&impl.probe);
    impl.world.contactPairTest(&impl.probe, &collider._body->object, callback);
    impl.probe.setCollisionShape(nullptr);
    // Without penetration both outputs keep their old values. On success they describe the deepest
    // contact only, so moving out by direction times depth can still leave shallower contacts
    // elsewhere.
    if (callback.depth <= 0.0f || callback.direction == vec::Zero) return false;
    direction = callback.direction;
    depth = callback.depth;
    return true;
}

// ---- contacts

void PhysicsWorld::DispatchContacts() {
    if (_app.IsQuitting()) return;
    // Comes before the loop below because syncing is what sets the _changed flags that loop reads.
    SyncTransforms();
    Impl& impl = *_impl;
    // Bullet skips a pair whose two objects are both inactive and keeps its last contacts,
    // which is right for two colliders that have not changed since: the level's static
    // geometry is not compared with itself every step.
    for (Collider* c : _colliders) {
        c->_body->object.forceActivationState(c->_changed ? ACTIVE_TAG : ISLAND_SLEEPING);
        // Consumed here, so a change made later, even by a callback of this same pass, counts for
        // the next one.
        c->_changed = false;
    }
    impl.world.computeOverlappingPairs();
    impl.dispatcher.dispatchAllCollisionPairs(impl.broadphase.getOverlappingPairCache(),
                                              impl.world.getDispatchInfo(), &impl.dispatcher);

    impl.touching.clear();
    const int manifolds = impl.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = impl.dispatcher.getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(manifold->getBody0());
        Collider* b = ColliderOf(manifold->getBody1());
        // Manifolds persist between passes, so membership and layers are checked again instead of
        // trusting that the pair is still wanted.
        if (!a || !b || !a->_inWorld || !b->_inWorld || !LayersCollide(*a, *b)) continue;
        bool touches = false;
        // A manifold also keeps points that are slightly apart; one point at distance 0 or less is
        // enough to count as touching.
        for (int p = 0; p < manifold->getNumContacts() && !touches; ++p)
            touches = manifold->getContactPoint(p).getDistance() <= 0.0f;
        if (!touches) continue;
        if (a->_sequence > b->_sequence) std::swap(a, b);
        impl.touching.push_back({a->_sequence, b->_sequence, a, b});
    }
    const auto byKey = [](const auto& x, const auto& y) {
        return x.low != y.low ? x.low < y.low : x.high < y.high;
    };
    // Sorting puts duplicates side by side for std::unique, which is needed when a pair has
    // several manifolds, and gives the list the same order as impl.pairs for the merge.
    std::sort(impl.touching.begin(), impl.touching.end(), byKey);
    impl.touching.erase(std::unique(impl.touching.begin(), impl.touching.end(),
                                    [](const Impl::Touch& x, const Impl::Touch& y) {
                                        return x.low == y.low && x.high == y.high;
                                    }),
                        impl.touching.end());

    // Exits first, then enters, each in pair order.
    impl.nextPairs.clear();
    // Walks old pairs and current touches together, taking the smaller key each time. Old (1,2),
    // (1,4) against touching (1,4), (2,3): (1,2) has ended, (1,4) carries on and (2,3) is new.
    size_t i = 0, j = 0;
    while (i < impl.pairs.size() || j < impl.touching.size()) {
        const bool takePair =
            j >= impl.touching.size() || (i < impl.pairs.size() && byKey(impl.pairs[i], impl.touching[j]));
        const bool same = i < impl.pairs.size() && j < impl.touching.size() &&
                          impl.pairs[i].low == impl.touching[j].low &&
                          impl.pairs[i].high == impl.touching[j].high;
        if (same) {
            // The old record is kept, so its entered flag and trigger kind carry over and no
            // second enter is sent.
            impl.nextPairs.push_back(std::move(impl.pairs[i]));
            ++i;
            ++j;
        } else if (takePair) {
            PairRecord& ended = impl.pairs[i];
            if (ended.entered)
                impl.events.push_back(
                    {false, ended.trigger, ended.low, ended.high, ended.first, ended.second});
            ++i;
        } else {
            const Impl::Touch& t = impl.touching[j];
            PairRecord record;
            record.low = t.low;
            record.high = t.high;
            record.first = t.first;
            record.second = t.second;
            // One trigger in the pair is enough to make it a trigger contact for both sides.
            record.trigger = t.first->isTrigger || t.second->isTrigger;
            impl.nextPairs.push_back(record);
            ++j;
        }
    }
    // Queued after the merge so that enters follow all exits. A carried pair whose enter has not
    // gone out yet is queued again, and RaiseEvents drops the extra one.
    for (const PairRecord& record : impl.nextPairs)
        if (!record.entered)
            impl.events.push_back(
                {true, record.trigger, record.low, record.high, record.first, record.second});
    // The swap must precede RaiseEvents, which looks enters up in impl.pairs. It also keeps both
    // vectors' memory for the next pass.
    std::swap(impl.pairs, impl.nextPairs);
    RaiseEvents();
}

void PhysicsWorld::EndPairsOf(const Collider& collider, bool raiseExits) {
    Impl& impl = *_impl;
    const uint64_t sequence = collider._sequence;
    if (sequence == 0) return;
    bool any = false;
    for (size_t i = 0; i < impl.pairs.size();) {
        PairRecord& record = impl.pairs[i];
        if (record.low != sequence && record.high != sequence) {
            ++i;
            continue;
        }
        if (record.entered && raiseExits)
            impl.events.push_back(
                {false, record.trigger, record.low, record.high, record.first, record.second});
        // The event above holds its own copy, so the record can go. Erasing in place keeps the
        // list sorted, and i stays put because the next record has moved into its slot.
        impl.pairs.erase(impl.pairs.begin() + static_cast<std::ptrdiff_t>(i));
        any = true;
    }
    // Inside a callback this returns at once, and the RaiseEvents loop already running delivers
    // the new exits.
    if (any && raiseExits && !_app.IsQuitting()) RaiseEvents();
}

void PhysicsWorld::RaiseEvents() {
    Impl& impl = *_impl;
    // Callbacks may disable colliders, whose exits join the queue and go out in this loop.
    if (_raising) return;
    _raising = true;
    const auto deliver = [](Collider& self, Collider& other, const ContactEvent& event) {
        if (!self.HasGameObject() || self.GetGameObject().IsDestroyed()) return;
        GameObject& object = self.GetGameObject();
        // Callbacks can add or remove components, so the list is read again at each step instead
        // of being held by iterator.
        for (size_t k = 0; k < object.GetAllComponents().size(); ++k) {
            // Holding a shared pointer keeps the component alive through its own callback, even if
            // that callback removes it.
            const std::shared_ptr<Component> component = object.GetAllComponents()[k];
            if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
            const char* name = event.trigger ? (event.enter ? "OnTriggerEnter" : "OnTriggerExit")
                                             : (event.enter ? "OnCollisionEnter" : "OnCollisionExit");
            try {
                if (event.trigger) {
                    if (event.enter)
                        component->OnTriggerEnter(other);
                    else
                        component->OnTriggerExit(other);
                } else {
                    if (event.enter)
                        component->OnCollisionEnter(other);
                    else
                        component->OnCollisionExit(other);
                }
            } catch (...) {
                // An exception stops at the component that threw it; the remaining components and
                // events are still served.
                LogCurrentException("[physics] " + component->GetTypeName() + "." + name);
            }
            if (!self.HasGameObject() || object.IsDestroyed()) return;
        }
    };
    while (impl.nextEvent < impl.events.size()) {
        // Copied because a callback can append to events and so move its elements in memory.
        const ContactEvent event = impl.events[impl.nextEvent++];
        Collider* a = event.first.Get();
        Collider* b = event.second.Get();
        // If either collider is gone the event is dropped for both sides, exits included.
        if (!a || !b) continue;
        if (event.enter) {
            const auto it = std::find_if(impl.pairs.begin(), impl.pairs.end(), [&](const PairRecord& r) {
                return r.low == event.low && r.high == event.high;
            });
            // Ended (a collider was disabled by an earlier callback) or already announced.
            if (it == impl.pairs.end() || it->entered) continue;
            // Set before delivery, so a callback that disables one of the two colliders finds the
            // pair entered and queues the matching exit.
            it->entered = true;
        }
        // Both objects are told, the one with the lower sequence number first, and each receives
        // the other's collider.
        deliver(*a, *b, event);
        deliver(*b, *a, event);
    }
    impl.events.clear();
    impl.nextEvent = 0;
    _raising = false;
}

}  // namespace engine::physics
