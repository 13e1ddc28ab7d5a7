#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Types.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/Path.h"
#include "engine/scene/Ref.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {
class Application;
class Component;
class Scene;
}  // namespace engine

namespace engine::nav {

class PathPool;
class Seeker;

// Level geometry for a navmesh: triangles over `vertices` (three indices each) and for each
// triangle whether it may be walked on (a triangle that is not only blocks).
struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
    std::vector<uint8_t> walkable;

    void Clear();
    size_t TriangleCount() const { return triangles.size() / 3; }
};

// The navigation of one application: the navmesh of the loaded level (built when a scene with
// a NavMeshSurface loads, from that scene's colliders), the seekers' path requests, the pool
// of paths and the nearest walkable point.
//
// Requests are searched and delivered once a frame, at the end of the Input phase, before
// anything ticks: a request started in frame N is answered in frame N+1 (never in the frame
// it was made, wherever in the frame that was), so its answer is there for that frame's
// logic. Without a mesh every request is answered with an error.
class NavMeshService {
public:
    // The most polygons a path's corridor can cross; a longer way is cut there.
    static constexpr int32_t MaxCorridorPolygons = 256;

    explicit NavMeshService(Application& app);
    ~NavMeshService();
    NavMeshService(const NavMeshService&) = delete;
    NavMeshService& operator=(const NavMeshService&) = delete;

    static NavMeshService& Of(Application& app);
    static NavMeshService& Of(const Component& component);
    static NavMeshService& Current();

    Application& GetApplication() const { return _app; }

    // Builds the mesh from the active, enabled, solid colliders of `scene` on the settings'
    // layers, replacing the mesh there was. False (and no mesh) when nothing walkable came of
    // it or the settings cannot be built with; the reason is logged.
    bool Build(const Scene& scene, const NavMeshSettings& settings);
    // The same from geometry given directly.
    bool Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
    // Gathers what Build(scene) builds from.
    static void CollectGeometry(const Scene& scene, const NavMeshSettings& settings, NavMeshGeometry& out);
    // Drops the mesh; requests fail from now on.
    void Clear();

    bool HasMesh() const;
    int32_t PolygonCount() const { return _polygonCount; }
    const NavMeshSettings& GetSettings() const { return _settings; }
    // The scene the mesh was built from, or null (built from geometry, or none).
    const Scene* GetScene() const { return _scene; }

    // The walkable point nearest `point`: false, with `nearest` untouched, without a mesh or
    // when no walkable ground lies within the settings' reach of it.
    bool TryGetNearest(const Vector3& point, Vector3& nearest) const;

    // A prepared request, to start on a seeker. The handle holds the creator's claim.
    PathHandle CreatePath(const Vector3& from, const Vector3& to);
    PathHandle CreateFleePath(const Vector3& start, const Vector3& avoid, int32_t searchLength);

    // Searches a path at once, outside the frame's delivery (tools and benchmarks; seekers
    // are answered by the frame). The path is done afterwards; one waiting on a seeker is left
    // to it (logged).
    void Search(Path& path);

    // Requests waiting for the frame's delivery.
    size_t PendingCount() const { return _waiting.size(); }
    // Paths made so far and how many of them are back in the pool.
    size_t PathCount() const;
    size_t FreePathCount() const;

    // Detour's mesh and query, for comparisons with raw queries; null without a mesh.
    const dtNavMesh* GetDetourMesh() const;
    dtNavMeshQuery* GetDetourQuery() const;

private:
    friend class Seeker;

    void Enqueue(Seeker& seeker);
    void Dequeue(Seeker& seeker);
    void Deliver();
    void Run(Path& path);
    void SearchPoint(Path& path);
    void SearchFlee(Path& path);
    // The straight way from `start` to `end` along the first `count` polygons of the
    // corridor buffer, into the path.
    void StraightPath(Path& path, const Vector3& start, const Vector3& end, int count);
    struct Impl;

    Application& _app;
    NavMeshSettings _settings;
    const Scene* _scene = nullptr;
    int32_t _polygonCount = 0;
    // Detour's mesh and query and the search buffers, made once per mesh.
    std::unique_ptr<Impl> _impl;
    std::shared_ptr<PathPool> _pool;
    // Seekers whose request waits, in the order they were started.
    std::vector<Seeker*> _waiting;
    std::vector<Ref<Seeker>> _pass;
};

}  // namespace engine::nav
