/*
 * Builds one level twice and sends the same three kinds of query at both copies. The engine
 * fixture goes through Application, GameObject and Physics; the Bullet fixture owns its world and
 * calls it directly. Both take their boxes from PillarCenter and kPillarSize and their origins
 * from ProbePoints, so a change to the level or the probes reaches both sides at once. Building
 * happens in SetUp, outside the timed loops, and the engine runs also report their heap
 * allocations. Each loop walks the probes with a wrapping index, so any run longer than 64
 * iterations repeats the same sequence.
 */
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

using engine::Vector3;

// The same level twice: once as colliders in the engine's world, once as plain Bullet
// objects in a Bullet collision world, so that each query can be timed through the wrapper
// and made on Bullet directly. A floor and a grid of boxes (pillars) on it.
constexpr int kGrid = 10;  // 10 x 10 pillars
// Pillars are 1 wide, so a spacing of 3 leaves a gap of 2 between neighbours.
constexpr float kSpacing = 3.0f;

// The index shift is integer arithmetic: i runs from -5 to 4 after it, which puts x between -15
// and 12. A centre height of 1 with a pillar height of 2 stands the pillars on the floor, whose
// top is at y = 0.
Vector3 PillarCenter(int i, int j) { return {(i - kGrid / 2) * kSpacing, 1.0f, (j - kGrid / 2) * kSpacing}; }
const Vector3 kPillarSize{1.0f, 2.0f, 1.0f};

// Where the queries are made from: a fixed walk over the level, so both sides see the same
// mix of hits and misses.
std::vector<Vector3> ProbePoints() {
    std::vector<Vector3> points;
    // Steps of 3.7 and 3.3 don't match the pillar spacing of 3, so the offset to the nearest
    // pillar shifts from probe to probe. x runs from -14.5 to 11.4 and z from -13.1 to 10; a
    // height of 3 starts one unit above the pillar tops.
    for (int k = 0; k < 64; ++k)
        points.push_back({(k % 8 - 4) * 3.7f + 0.3f, 3.0f, (k / 8 - 4) * 3.3f + 0.1f});
    return points;
}

class EngineLevel : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        // MakeCurrent precedes the static calls that follow, since they are given no application
        // to work on.
        _app = std::make_unique<engine::Application>();
        _app->MakeCurrent();
        engine::SceneManager::Current().CreateScene("Bench");
        Make({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) Make(PillarCenter(i, j), kPillarSize);
        // One frame runs before the first query, so timing starts on a level that has been
        // stepped.
        _app->Step();
        _probes = ProbePoints();
    }
    void TearDown(benchmark::State&) override { _app.reset(); }

protected:
    // SetSize gets full edge lengths here, while the Bullet fixture has to halve them.
    static void Make(const Vector3& center, const Vector3& size) {
        engine::GameObject& object = engine::GameObject::Create("Box");
        object.GetTransform().SetPosition(center);
        object.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    }
    std::unique_ptr<engine::Application> _app;
    std::vector<Vector3> _probes;
};

// Bullet's world holds raw pointers to its parts, its objects and their shapes, so this fixture
// owns them all and decides the order in which they are built and freed.
class BulletLevel : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        _configuration = std::make_unique<btDefaultCollisionConfiguration>();
        _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
        _broadphase = std::make_unique<btDbvtBroadphase>();
        _world =
            std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), _configuration.get());
        Make({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) Make(PillarCenter(i, j), kPillarSize);
        // Brings the bounding boxes in the broadphase into line with the transforms; nothing moves
        // after this, so once is enough.
        _world->updateAabbs();
        _probes = ProbePoints();
    }
    void TearDown(benchmark::State&) override {
        // Removal needs the broadphase and the dispatcher alive, so objects leave the world first.
        // They are then freed before the shapes they point to, and the world before the three
        // parts it was built from.
        for (auto& object : _objects) _world->removeCollisionObject(object.get());
        _objects.clear();
        _shapes.clear();
        _world.reset();
        _broadphase.reset();
        _dispatcher.reset();
        _configuration.reset();
    }

protected:
    void Make(const Vector3& center, const Vector3& size) {
        // btBoxShape takes half extents: a pillar of 1 x 2 x 1 becomes 0.5 x 1 x 0.5.
        auto shape = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
        shape->setMargin(0.005f);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(center.x, center.y, center.z)));
        _world->addCollisionObject(object.get());
        // Moving the owners into the vectors doesn't move the heap objects, so the pointers held
        // by the world and by the collision object stay valid as the vectors grow.
        _shapes.push_back(std::move(shape));
        _objects.push_back(std::move(object));
    }
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;
    std::vector<std::unique_ptr<btBoxShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<Vector3> _probes;
};

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

// Not of unit length (about 1.118). From a probe at height 3 it comes down to the floor's top
// after about 3.35 units, far inside the reach of 20, so what differs between probes is whether a
// pillar is met first.
const Vector3 kSlant{0.4f, -1.0f, 0.3f};

// ---- closest ray

BENCHMARK_DEFINE_F(EngineLevel, RaycastClosest)(benchmark::State& state) {
    engine::physics::RaycastHit hit;
    size_t k = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::physics::Physics::Raycast(_probes[k++ % _probes.size()], kSlant, hit, 20.0f));
    }
    allocations.Report(state, "query_");
}
BENCHMARK_REGISTER_F(EngineLevel, RaycastClosest);

BENCHMARK_DEFINE_F(BulletLevel, RaycastClosest)(benchmark::State& state) {
    // Bullet wants an end point where the engine takes a direction and a distance, so the offset
    // is worked out once, outside the timed loop.
    const btVector3 slant = Bt(engine::vec::Normalized(kSlant)) * 20.0f;
    size_t k = 0;
    for (auto _ : state) {
        const btVector3 from = Bt(_probes[k++ % _probes.size()]);
        // The callback remembers the nearest hit fraction, so a reused one would cut later rays
        // short.
        btCollisionWorld::ClosestRayResultCallback callback(from, from + slant);
        _world->rayTest(from, from + slant, callback);
        benchmark::DoNotOptimize(callback.hasHit());
    }
}
BENCHMARK_REGISTER_F(BulletLevel, RaycastClosest);

// ---- sphere cast

BENCHMARK_DEFINE_F(EngineLevel, SphereCastClosest)(benchmark::State& state) {
    engine::physics::RaycastHit hit;
    size_t k = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::physics::Physics::SphereCast(_probes[k++ % _probes.size()], 0.3f, kSlant, hit, 20.0f));
    }
    allocations.Report(state, "query_");
}
BENCHMARK_REGISTER_F(EngineLevel, SphereCastClosest);

BENCHMARK_DEFINE_F(BulletLevel, SphereCastClosest)(benchmark::State& state) {
    const btVector3 slant = Bt(engine::vec::Normalized(kSlant)) * 20.0f;
    btSphereShape sphere(0.3f);
    size_t k = 0;
    for (auto _ : state) {
        const btVector3 from = Bt(_probes[k++ % _probes.size()]);
        btCollisionWorld::ClosestConvexResultCallback callback(from, from + slant);
        // Both transforms have the same rotation, so the sphere is swept in a straight line
        // without turning.
        _world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), from + slant), callback);
        benchmark::DoNotOptimize(callback.hasHit());
    }
}
BENCHMARK_REGISTER_F(BulletLevel, SphereCastClosest);

// ---- sphere overlap into a buffer

BENCHMARK_DEFINE_F(EngineLevel, OverlapSphere)(benchmark::State& state) {
    std::array<engine::physics::Collider*, 8> found{};
    size_t k = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        // Lowers the centre to y = 0.8, so a sphere of radius 1 reaches from -0.2 to 1.8 and cuts
        // the floor at every probe, and a pillar where one is near enough.
        const Vector3 at = _probes[k++ % _probes.size()] - Vector3(0.0f, 2.2f, 0.0f);
        benchmark::DoNotOptimize(engine::physics::Physics::OverlapSphereNonAlloc(at, 1.0f, found));
    }
    allocations.Report(state, "query_");
}
BENCHMARK_REGISTER_F(EngineLevel, OverlapSphere);

BENCHMARK_DEFINE_F(BulletLevel, OverlapSphere)(benchmark::State& state) {
    // Bullet calls this for contact points, not for objects, so count is a number of points and
    // need not equal the number of colliders found on the engine side.
    struct Collect final : btCollisionWorld::ContactResultCallback {
        int count = 0;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // A positive distance is a gap between the surfaces; zero or less means touching or
            // overlapping.
            if (point.getDistance() <= 0.0f) ++count;
            return 0.0f;
        }
    };
    btSphereShape sphere(1.0f);
    // The probe is never added to the world; contactTest tests it from outside, so it can't show
    // up in another query.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    size_t k = 0;
    for (auto _ : state) {
        const Vector3 at = _probes[k++ % _probes.size()] - Vector3(0.0f, 2.2f, 0.0f);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
        Collect callback;
        _world->contactTest(&probe, callback);
        benchmark::DoNotOptimize(callback.count);
    }
}
BENCHMARK_REGISTER_F(BulletLevel, OverlapSphere);

}  // namespace
