#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

using engine::Vector3;

// A dungeon of 4 x 4 rooms, 10 m square, 3 m high, each wall between two rooms with a 1.6 m
// door gap in its middle, and a crate in every room: a level like the game's, four times over.
constexpr int kRooms = 4;
constexpr float kRoom = 10.0f;

// The build's line would be printed once per iteration.
class QuietLog final : public engine::ILogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

void Box(const Vector3& center, const Vector3& size, int32_t layer) {
    engine::GameObject& object = engine::GameObject::Create("Box");
    object.GetTransform().SetPosition(center);
    object.SetLayer(layer);
    object.AddComponent<engine::physics::BoxCollider>().SetSize(size);
}

void Dungeon() {
    const float side = kRooms * kRoom;
    Box({side / 2, -0.1f, side / 2}, {side, 0.2f, side}, 0);
    for (int i = 0; i <= kRooms; ++i) {
        const float at = i * kRoom;
        for (int j = 0; j < kRooms; ++j) {
            const float from = j * kRoom;
            const bool outer = i == 0 || i == kRooms;
            // A wall along X at z = at, and one along Z at x = at, each in two halves around
            // the door unless it is the dungeon's outer wall.
            const float half = outer ? kRoom : (kRoom - 1.6f) / 2;
            for (int part = 0; part < (outer ? 1 : 2); ++part) {
                const float start = from + (part == 0 ? 0.0f : kRoom - half);
                Box({start + half / 2, 1.5f, at}, {half, 3.0f, 0.3f}, 0);
                Box({at, 1.5f, start + half / 2}, {0.3f, 3.0f, half}, 0);
            }
        }
    }
    for (int i = 0; i < kRooms; ++i)
        for (int j = 0; j < kRooms; ++j)
            Box({i * kRoom + 3.0f, 0.4f, j * kRoom + 6.0f}, {1.0f, 0.8f, 1.0f}, 0);
}

engine::nav::NavMeshSettings Settings() {
    engine::nav::NavMeshSettings settings;
    settings.walkableLayers = engine::physics::LayerBit(0);
    return settings;
}

// Pairs of points across the dungeon, from a room to a room some doors away.
std::vector<std::pair<Vector3, Vector3>> Requests() {
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int k = 0; k < 32; ++k) {
        const int a = k % (kRooms * kRooms);
        const int b = (k * 7 + 5) % (kRooms * kRooms);
        pairs.push_back({{(a % kRooms) * kRoom + 5.5f, 0.0f, (a / kRooms) * kRoom + 2.5f},
                         {(b % kRooms) * kRoom + 7.5f, 0.0f, (b / kRooms) * kRoom + 8.0f}});
    }
    return pairs;
}

class NavLevel : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        _app = std::make_unique<engine::Application>();
        _app->MakeCurrent();
        _app->SetLogSink(std::make_shared<QuietLog>());
        engine::SceneManager::Current().CreateScene("Bench");
        Dungeon();
        _nav = &engine::nav::NavMeshService::Of(*_app);
        if (!_nav->Build(*engine::SceneManager::Current().GetActiveScene(), Settings()))
            state.SkipWithError("the level has no navmesh");
        _requests = Requests();
    }
    void TearDown(benchmark::State&) override { _app.reset(); }

protected:
    std::unique_ptr<engine::Application> _app;
    engine::nav::NavMeshService* _nav = nullptr;
    std::vector<std::pair<Vector3, Vector3>> _requests;
};

// One path request through the service: a pooled path, both ends put on the mesh, the
// corridor and its straight path into the path's points, the path back to the pool.
BENCHMARK_F(NavLevel, PathRequest)(benchmark::State& state) {
    size_t k = 0;
    int64_t points = 0;
    // The pool's first path is made here, not in the measured loop.
    _nav->Search(*_nav->CreatePath(_requests[0].first, _requests[0].second));
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const auto& [from, to] = _requests[k++ % _requests.size()];
        engine::nav::PathHandle path = _nav->CreatePath(from, to);
        _nav->Search(*path);
        points += static_cast<int64_t>(path->GetVectorPath().size());
    }
    allocations.Report(state);
    state.counters["points_per_path"] = benchmark::Counter(static_cast<double>(points) / state.iterations());
}

// The same request made on Detour directly, with the same mesh, points, reach, filter and
// buffer sizes: the service's time divided by this one is its overhead.
BENCHMARK_F(NavLevel, RawDetourQuery)(benchmark::State& state) {
    dtNavMeshQuery* query = _nav->GetDetourQuery();
    dtQueryFilter filter;
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    std::vector<dtPolyRef> corridor(engine::nav::NavMeshService::MaxCorridorPolygons);
    std::vector<float> straight(256 * 3);
    std::vector<unsigned char> flags(256);
    std::vector<dtPolyRef> refs(256);
    std::vector<Vector3> points;
    points.reserve(256);
    size_t k = 0;
    int64_t total = 0;
    for (auto _ : state) {
        const auto& [from, to] = _requests[k++ % _requests.size()];
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float start[3];
        float end[3];
        query->findNearestPoly(&from.x, extents, &filter, &startRef, start);
        query->findNearestPoly(&to.x, extents, &filter, &endRef, end);
        int count = 0;
        query->findPath(startRef, endRef, start, end, &filter, corridor.data(), &count,
                        static_cast<int>(corridor.size()));
        int straightCount = 0;
        if (count > 0 && corridor[static_cast<size_t>(count - 1)] == endRef)
            query->findStraightPath(start, end, corridor.data(), count, straight.data(), flags.data(),
                                    refs.data(), &straightCount, 256);
        points.clear();
        for (int i = 0; i < straightCount; ++i)
            points.emplace_back(straight[static_cast<size_t>(i) * 3],
                                straight[static_cast<size_t>(i) * 3 + 1],
                                straight[static_cast<size_t>(i) * 3 + 2]);
        total += straightCount;
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points_per_path"] = benchmark::Counter(static_cast<double>(total) / state.iterations());
}

// A seeker's whole round trip: the request, one frame that answers it, the callback.
BENCHMARK_F(NavLevel, SeekerFrame)(benchmark::State& state) {
    engine::nav::Seeker& seeker = engine::GameObject::Create("Monster").AddComponent<engine::nav::Seeker>();
    int64_t answers = 0;
    engine::Subscription counted =
        seeker.OnPathComplete.Connect([&answers](engine::nav::Path&) { ++answers; });
    for (int i = 0; i < 3; ++i) {
        seeker.StartPath(_requests[0].first, _requests[0].second);
        _app->Step();
    }
    size_t k = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const auto& [from, to] = _requests[k++ % _requests.size()];
        seeker.StartPath(from, to);
        _app->Step();
    }
    allocations.Report(state);
    if (answers < static_cast<int64_t>(state.iterations()) + 3)
        state.SkipWithError("a request went unanswered");
}

// A flee path of 10 m from a threat 3 m away, with the widest spread.
BENCHMARK_F(NavLevel, FleeRequest)(benchmark::State& state) {
    size_t k = 0;
    _nav->Search(
        *_nav->CreateFleePath(_requests[0].first, _requests[0].first - Vector3(3.0f, 0.0f, 0.0f), 10000));
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const Vector3 from = _requests[k++ % _requests.size()].first;
        engine::nav::PathHandle path = _nav->CreateFleePath(from, from - Vector3(3.0f, 0.0f, 0.0f), 10000);
        path->SetSpread(10000);
        path->SetAimStrength(1.0f);
        _nav->Search(*path);
        benchmark::DoNotOptimize(path->GetVectorPath().data());
    }
    allocations.Report(state);
}

// Building the level's navmesh from its colliders.
BENCHMARK_F(NavLevel, Build)(benchmark::State& state) {
    const engine::Scene& scene = *engine::SceneManager::Current().GetActiveScene();
    for (auto _ : state) {
        if (!_nav->Build(scene, Settings())) state.SkipWithError("the build failed");
    }
    state.counters["polygons"] = benchmark::Counter(static_cast<double>(_nav->PolygonCount()));
}

}  // namespace
