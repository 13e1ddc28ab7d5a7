/*
 * Builds a navmesh from a scene's colliders and obstacles with Recast, hands it to Detour and
 * searches paths on it. A build runs from collected triangles through voxels, regions and polygons
 * to one Impl, which holds the mesh and the buffers that searches share, so searches run one after
 * another. Path requests come from a pool and either wait with their seeker for the Input phase of
 * a later frame or are searched at once through Search. Both ways meet in Run, which picks the
 * point or the flee search; both of these fill a corridor of polygons that StraightPath turns into
 * points.
 */
#include "engine/nav/NavMeshService.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/PathPool.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine::nav {

namespace {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are handed to Recast as packed floats");

// Build sets this flag on walkable polygons and the query filter demands it, so a polygon without
// it is not entered by a search.
constexpr unsigned short kWalkableFlag = 1;
// Detour's node pool for the point search; far above what one level's search visits.
constexpr int kSearchNodes = 4096;
// A grid larger than this many cells per side is refused rather than built for minutes.
constexpr int kMaxGridSide = 4096;
// Recast keeps span heights in 13 bits: a level taller than this many cells cannot be sampled.
constexpr int kMaxGridHeight = 8000;
// Points farther out than this are nowhere near any level (and would overflow Detour's grid).
constexpr float kFarthestPoint = 1.0e6f;

// For the first element of a vector of points, this pointer also serves as the packed vertex array
// that Recast reads.
const float* Raw(const Vector3& v) { return &v.x; }
float* Raw(Vector3& v) { return &v.x; }

bool Usable(const Vector3& p) {
    return std::abs(p.x) < kFarthestPoint && std::abs(p.y) < kFarthestPoint && std::abs(p.z) < kFarthestPoint;
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Recast's build messages go to the log; only its errors matter to a reader.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        // Progress and warning messages are dropped here. The length below is held at zero or
        // more, because a negative one would become a huge size_t.
        if (category != RC_LOG_ERROR) return;
        Log::Warning("[nav] Navmesh build: " +
                     std::string(message, static_cast<size_t>(std::max(length, 0))));
    }
};

// Recast's objects must go back through its own free functions. With these deleters, the many
// early returns in Build release whatever was made so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Appends a box given by its centre, three half axes (world) and whether its upward faces
// may be walked on.
void AddBox(NavMeshGeometry& out, const Vector3& center, const Vector3& ax, const Vector3& ay,
            const Vector3& az, bool walkable) {
    // Read before the corners are added: the triangles below count from here, past whatever the
    // list already holds.
    const auto base = static_cast<int32_t>(out.vertices.size());
    // The bits of the corner number pick the side along ax, ay and az. Corner 5 is binary 101, so
    // it lies at +ax, -ay, +az.
    for (int i = 0; i < 8; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f;
        const float sy = (i & 2) ? 1.0f : -1.0f;
        const float sz = (i & 4) ? 1.0f : -1.0f;
        out.vertices.push_back(center + ax * sx + ay * sy + az * sz);
    }
    // Two triangles per face; the walkable test below orients each by the box's centre.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // A face is split along its first diagonal: {0, 2, 6, 4}, the face on the -ax side, becomes 0,
    // 2, 6 and 0, 6, 4. A box therefore adds 8 vertices and 12 triangles.
    for (const auto& face : kFaces) {
        const int tris[2][3] = {{face[0], face[1], face[2]}, {face[0], face[2], face[3]}};
        for (const auto& tri : tris) {
            for (int k : tri) out.triangles.push_back(base + k);
            // One flag per triangle, not per index; Build refuses geometry in which the two lists
            // do not match.
            out.walkable.push_back(walkable ? 1 : 0);
        }
    }
}

// Whether a triangle faces up steeply enough to stand on. `outside` is a point the face looks
// away from (a solid's centre); without one both faces count.
bool FacesUp(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3* inside, float minUp) {
    Vector3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // The length is twice the triangle's area. A sliver without a usable normal is not walkable,
    // and written this way the test refuses NaN too.
    if (!(length > 1e-12f)) return false;
    n /= length;
    if (inside) {
        const Vector3 centroid = (a + b + c) / 3.0f;
        // A normal that points towards the inside is turned round, so the winding does not matter:
        // the top of an upright box gets n.y = 1 and passes, its bottom gets -1 and fails.
        if (glm::dot(n, centroid - *inside) < 0.0f) n = -n;
        return n.y >= minUp;
    }
    return std::abs(n.y) >= minUp;
}

// Appends one collider's triangles in world space and then takes the walkable flag from the faces
// that are too steep. A collider that is not walkable still adds its triangles, since they have to
// block the room they take.
void CollectCollider(const physics::Collider& collider, bool walkable, float minUp, NavMeshGeometry& out) {
    const Vector3 position = collider.PosePosition();
    const Quaternion rotation = collider.PoseRotation();
    const Vector3 scale = collider.PoseScale();
    // Marks where this collider's triangles begin, so that the slope pass at the end leaves those
    // of earlier colliders alone.
    const size_t firstTriangle = out.walkable.size();
    Vector3 inside{};
    bool solid = true;
    switch (collider.Shape()) {
        case physics::ColliderShape::Box: {
            const auto& box = static_cast<const physics::BoxCollider&>(collider);
            const Vector3 half = box.size * scale * 0.5f;
            inside = position + rotation * (box.center * scale);
            // A negative scale mirrors the box about its centre, which covers the same room, so
            // the half sizes are taken without their sign.
            AddBox(out, inside, rotation * Vector3(std::abs(half.x), 0, 0),
                   rotation * Vector3(0, std::abs(half.y), 0), rotation * Vector3(0, 0, std::abs(half.z)),
                   walkable);
            break;
        }
        case physics::ColliderShape::Sphere: {
            // Round shapes block as their bounding boxes: the navmesh keeps the agent's radius
            // away from them anyway.
            const auto& sphere = static_cast<const physics::SphereCollider&>(collider);
            // The largest scale axis sets the radius: 0.5 under a scale of (1, 3, 2) becomes 1.5.
            const float r =
                sphere.radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            inside = position + rotation * (sphere.center * scale);
            AddBox(out, inside, Vector3(r, 0, 0), Vector3(0, r, 0), Vector3(0, 0, r), walkable);
            break;
        }
        case physics::ColliderShape::Capsule: {
            const auto& capsule = static_cast<const physics::CapsuleCollider&>(collider);
            const auto shape = capsule.WorldShapeAt(position, rotation, scale);
            inside = shape.center;
            const Vector3 axis =
                glm::length(shape.axis) > 1e-6f ? glm::normalize(shape.axis) : Vector3(0, 1, 0);
            // The helper must not run nearly along the axis, or the cross product would be close
            // to zero and could not be normalized. An upright capsule therefore takes the x axis.
            const Vector3 helper = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
            const Vector3 u = glm::normalize(glm::cross(axis, helper));
            const Vector3 v = glm::cross(axis, u);
            // Along its axis the box reaches to the tips of the round ends: a half segment of 0.5
            // and a radius of 0.3 give 0.8 from the centre.
            AddBox(out, shape.center, axis * (shape.halfSegment + shape.radius), u * shape.radius,
                   v * shape.radius, walkable);
            break;
        }
        case physics::ColliderShape::Mesh: {
            const auto& mesh = static_cast<const physics::MeshCollider&>(collider);
            // The check comes before the first append, so a mesh with a problem leaves the
            // geometry as it was and the build goes on without it.
            if (!mesh.Problem().empty()) {
                Log::Warning("[nav] Navmesh build: the mesh of '" + collider.GetName() +
                             "' is left out: " + mesh.Problem());
                return;
            }
            // A mesh has no centre that its faces look away from, so the slope pass judges its
            // triangles by their tilt alone.
            solid = false;
            const auto base = static_cast<int32_t>(out.vertices.size());
            for (const Vector3& v : mesh.vertices) out.vertices.push_back(position + rotation * (v * scale));
            // One or two indices left over at the end do not make a triangle and are skipped.
            for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
                for (size_t k = 0; k < 3; ++k) out.triangles.push_back(base + mesh.triangles[i + k]);
                out.walkable.push_back(walkable ? 1 : 0);
            }
            break;
        }
    }
    // Only faces that look up steeply enough stay walkable.
    for (size_t t = firstTriangle; t < out.walkable.size(); ++t) {
        // Triangles of obstacle layers are already unwalkable, and a flat top does not change
        // that.
        if (!out.walkable[t]) continue;
        const Vector3& a = out.vertices[static_cast<size_t>(out.triangles[t * 3])];
        const Vector3& b = out.vertices[static_cast<size_t>(out.triangles[t * 3 + 1])];
        const Vector3& c = out.vertices[static_cast<size_t>(out.triangles[t * 3 + 2])];
        out.walkable[t] = FacesUp(a, b, c, solid ? &inside : nullptr, minUp) ? 1 : 0;
    }
}

}  // namespace

// Detour's mesh and query, and what a search needs, made once per mesh so that no request
// allocates.
struct NavMeshService::Impl {
    // Impl owns both pointers. They may be null while Build is still filling it in.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // The polygons from start to end, written by either search and read by StraightPath.
    std::vector<dtPolyRef> corridor;
    std::vector<float> straight;
    std::vector<unsigned char> straightFlags;
    std::vector<dtPolyRef> straightRefs;

    // The flee search: one entry per polygon, valid while its stamp is the search's.
    struct Node {
        // The cheapest way found so far to the point where the walk enters this polygon, at 1000
        // per metre.
        float cost = 0.0f;
        Vector3 position{};
        // The index of the polygon this one was entered from; -1 marks the start.
        int32_t parent = -1;
        // The number of polygons on the way here, both ends included, so the start has 1.
        int32_t depth = 0;
        uint32_t stamp = 0;
    };
    struct Open {
        float cost;
        int32_t index;
        // Turned round because the standard heap keeps the greatest element on top: of the costs
        // 200 and 500, the 200 must come out first.
        bool operator<(const Open& other) const { return cost > other.cost; }
    };
    std::vector<Node> nodes;
    std::vector<Open> open;
    // Counting this up makes the nodes of the last search stale at once, without touching them.
    uint32_t stamp = 0;

    ~Impl() {
        // The query refers to the mesh, so it goes first. Both calls accept null, which is what a
        // build that failed halfway leaves.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // `wide` looks farther when nothing is near (the nearest point); path ends do not.
    bool Nearest(const Vector3& point, const NavMeshSettings& settings, bool wide, dtPolyRef& ref,
                 Vector3& nearest) const {
        // Also refuses NaN, which compares false.
        if (!Usable(point)) return false;
        // Half sizes of the box, centred on the point, in which Detour looks for a polygon.
        float extents[3] = {settings.nearestHorizontal, settings.nearestVertical, settings.nearestHorizontal};
        for (int attempt = 0; attempt < (wide ? 2 : 1); ++attempt) {
            ref = 0;
            const dtStatus status = query->findNearestPoly(Raw(point), extents, &filter, &ref, Raw(nearest));
            // Detour also reports success when the box holds no polygon, and then the reference is
            // zero, so both are tested.
            if (dtStatusSucceed(status) && ref != 0) return true;
            // A horizontal reach of 2 with a scale of 4 becomes 8 for the second try. A scale
            // below 1 counts as 1, so the box does not shrink.
            for (float& e : extents) e *= std::max(settings.nearestFallbackScale, 1.0f);
        }
        return false;
    }
};

void NavMeshGeometry::Clear() {
    vertices.clear();
    triangles.clear();
    walkable.clear();
}

NavMeshService::NavMeshService(Application& app) : _app(app), _pool(std::make_shared<PathPool>()) {
    app.AddPhaseHook(FramePhase::Input, [this] { Deliver(); });
}

// Defined here, where Impl is a complete type.
NavMeshService::~NavMeshService() = default;

NavMeshService& NavMeshService::Of(Application& app) { return app.Module<NavMeshService>(); }
NavMeshService& NavMeshService::Of(const Component& component) { return Of(component.GetApplication()); }
NavMeshService& NavMeshService::Current() { return Of(Application::Require()); }

bool NavMeshService::HasMesh() const { return _impl != nullptr; }
const dtNavMesh* NavMeshService::GetDetourMesh() const { return _impl ? _impl->mesh : nullptr; }
dtNavMeshQuery* NavMeshService::GetDetourQuery() const { return _impl ? _impl->query : nullptr; }
size_t NavMeshService::PathCount() const { return _pool->Size(); }
size_t NavMeshService::FreePathCount() const { return _pool->FreeCount(); }

void NavMeshService::CollectGeometry(const Scene& scene, const NavMeshSettings& settings,
                                     NavMeshGeometry& out) {
    out.Clear();
    // The smallest upward part a walkable face's normal may have. A slope of 45 degrees gives
    // about 0.707, so a face tilted by 60 degrees, with 0.5, fails. The clamp keeps the value
    // above zero, so an upright wall does not pass even with a slope setting of 90.
    const float minUp = std::cos(glm::radians(std::clamp(settings.agentSlope, 0.0f, 89.9f)));
    const physics::LayerMask layers = settings.walkableLayers | settings.obstacleLayers;
    std::vector<physics::Collider*> colliders;
    const auto collect = [&](const GameObject& object) {
        colliders.clear();
        object.GetComponentsInChildren<physics::Collider>(colliders);
        for (const physics::Collider* collider : colliders) {
            if (!collider->IsEnabled() || collider->IsTrigger()) continue;
            const physics::LayerMask bit = physics::LayerBit(collider->GetGameObject().GetLayer());
            if (!(layers & bit)) continue;
            // A layer in both masks counts as walkable; one that is in the obstacle layers alone
            // blocks.
            CollectCollider(*collider, (settings.walkableLayers & bit) != 0, minUp, out);
        }
    };
    // Obstacles shape the mesh only: every active one of the scene, wherever it is.
    std::vector<NavMeshObstacle*> obstacles;
    scene.VisitRoots([&](GameObject& root) {
        obstacles.clear();
        root.GetComponentsInChildren<NavMeshObstacle>(obstacles);
        for (const NavMeshObstacle* obstacle : obstacles) {
            if (!obstacle->IsEnabled()) continue;
            const Transform& transform = obstacle->GetTransform();
            const Quaternion rotation = transform.GetRotation();
            const Vector3 scale = transform.GetLossyScale();
            // The same box that a box collider of this size would give, except that its top is not
            // a floor either.
            const Vector3 half = obstacle->size * scale * 0.5f;
            AddBox(out, transform.GetPosition() + rotation * (obstacle->center * scale),
                   rotation * Vector3(std::abs(half.x), 0, 0), rotation * Vector3(0, std::abs(half.y), 0),
                   rotation * Vector3(0, 0, std::abs(half.z)), false);
        }
        return false;
    });
    // With no sources named, the whole scene is collected; layers, triggers and disabled colliders
    // are still sorted out as above.
    if (settings.sources.empty()) {
        scene.VisitRoots([&](GameObject& root) {
            collect(root);
            return false;
        });
        return;
    }
    for (const std::string& source : settings.sources) {
        const std::string_view path(source);
        // For "Level/Floor" the root is "Level" and "Floor" is looked up below it. Without a
        // slash, find gives npos and the whole text is the root's name.
        const size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const GameObject* found = nullptr;
        scene.VisitRoots([&](GameObject& root) {
            // A root with the right name but without the child leaves `found` null, so another
            // root of the same name can still match.
            if (root.GetName() != rootName) return false;
            if (slash == std::string_view::npos) {
                found = &root;
            } else if (const Transform* child = root.GetTransform().Find(path.substr(slash + 1))) {
                found = &child->GetGameObject();
            }
            return found != nullptr;
        });
        // A source that is not found costs a warning, not the build: the other sources still make
        // a mesh.
        if (found)
            collect(*found);
        else
            Log::Warning("[nav] Navmesh build: scene '" + scene.GetName() + "' has no object '" + source +
                         "'");
    }
}

bool NavMeshService::Build(const Scene& scene, const NavMeshSettings& settings) {
    NavMeshGeometry geometry;
    CollectGeometry(scene, settings, geometry);
    const bool built = Build(geometry, settings);
    if (built) {
        // Set after the inner Build, which clears it first. A mesh built straight from geometry
        // therefore belongs to no scene.
        _scene = &scene;
        Log::Info("[nav] Navmesh of scene '" + scene.GetName() + "' built: " + std::to_string(_polygonCount) +
                  " polygons");
    }
    return built;
}

bool NavMeshService::Build(const NavMeshGeometry& geometry, const NavMeshSettings& s) {
    // The old mesh goes before anything is checked, so a failed build leaves the service with
    // none, and searches fail until a later build succeeds.
    Clear();
    const auto fail = [](const std::string& why) {
        Log::Warning("[nav] No navmesh: " + why);
        return false;
    };
    const auto finite = [](float v) { return std::isfinite(v); };
    // Every size becomes a whole number of cells; each must fit the grid.
    const auto cells = [](float length, float cell) { return length / cell < 1.0e5f; };
    // Written as one negated condition so that NaN fails as well. The limits on the cell counts
    // keep the conversions to int below in range; the 12 is the edge length used for maxEdgeLen.
    if (!(finite(s.cellSize) && s.cellSize >= 0.001f && finite(s.cellHeight) && s.cellHeight >= 0.001f &&
          finite(s.agentRadius) && s.agentRadius >= 0.0f && finite(s.agentHeight) && s.agentHeight > 0.0f &&
          finite(s.agentClimb) && s.agentClimb >= 0.0f && finite(s.agentSlope) &&
          cells(s.agentRadius, s.cellSize) && cells(s.agentHeight, s.cellHeight) &&
          cells(s.agentClimb, s.cellHeight) && cells(12.0f, s.cellSize) && finite(s.nearestHorizontal) &&
          finite(s.nearestVertical) && finite(s.nearestFallbackScale)))
        return fail("the agent or cell sizes are not usable");
    if (geometry.triangles.size() % 3 != 0 || geometry.walkable.size() != geometry.TriangleCount())
        return fail("the geometry's triangle lists do not match");
    const auto vertexCount = static_cast<int64_t>(geometry.vertices.size());
    // Recast follows these indices into the vertex array without checking them, so a bad one has
    // to be stopped here.
    for (int32_t index : geometry.triangles)
        if (index < 0 || index >= vertexCount) return fail("a triangle names a vertex that does not exist");
    for (const Vector3& v : geometry.vertices)
        if (!finite(v.x) || !finite(v.y) || !finite(v.z)) return fail("a vertex is not a finite point");
    for (const Vector3& v : geometry.vertices)
        if (!Usable(v)) return fail("the level is too large for the cell size");
    // Empty geometry fails here too. Past this line there is at least one triangle with checked
    // indices, hence at least one vertex, which front() below relies on.
    if (std::none_of(geometry.walkable.begin(), geometry.walkable.end(), [](uint8_t w) { return w != 0; }))
        return fail("nothing walkable on the walkable layers");
    if (vertexCount > std::numeric_limits<int>::max() / 4) return fail("the geometry is too large");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes to the cautious side: height and radius up, climb down. With cells of 0.3, a
    // height of 2 becomes 7 cells and a radius of 0.5 becomes 2; a climb of 0.5 with a cell height
    // of 0.2 becomes 2.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // The longest border edge, in cells: 48 with a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells. With a cell size of 0.25, an isolated region under 64 cells, or 4
    // square units, is dropped, and one under 400 cells, or 25 square units, is merged into a
    // neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const float* verts = Raw(geometry.vertices.front());
    rcCalcBounds(verts, static_cast<int>(vertexCount), cfg.bmin, cfg.bmax);
    // Room above the highest floor for an agent to stand.
    cfg.bmax[1] += s.agentHeight;
    // Measured in floating point before rcCalcGridSize turns the sides into int. A level 2000 long
    // with a cell size of 0.25 would need 8000 cells and is refused.
    const double sideX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs;
    const double sideZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
    if (!(sideX < kMaxGridSide && sideZ < kMaxGridSide))
        return fail("the level is too large for the cell size");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildContext ctx;
    std::vector<unsigned char> areas(geometry.walkable.size());
    // Unwalkable triangles are rasterized as well, with the null area, because they take up room
    // and lower the headroom of the floors beneath them.
    for (size_t i = 0; i < areas.size(); ++i)
        areas[i] = geometry.walkable[i] ? RC_WALKABLE_AREA : RC_NULL_AREA;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("the heightfield could not be made");
    if (!rcRasterizeTriangles(&ctx, verts, static_cast<int>(vertexCount), geometry.triangles.data(),
                              areas.data(), static_cast<int>(geometry.TriangleCount()), *solid,
                              cfg.walkableClimb))
        return fail("the geometry could not be rasterized");
    // The order matters. The first filter makes low obstacles within the climb walkable, the
    // second takes out spans beside a drop, the third those without headroom. They must run before
    // the compact heightfield is made, since that keeps the space above walkable spans and drops
    // the others.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("the compact heightfield could not be made");
    // The compact heightfield has its own copy of what the later steps need, so the memory of the
    // voxels can go early.
    solid.reset();
    // The agent's radius is taken off the floor here, before the regions are cut. Searches can
    // then treat the agent as a point and still keep it clear of walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact))
        return fail("the agent radius could not be kept");
    // rcBuildRegions grows its regions from this field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *compact)) return fail("the distance field could not be made");
    // The zero is the border size: the level is built as a single tile, with no neighbours to line
    // up with.
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("the regions could not be made");

    std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("the contours could not be made");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return fail("the polygons could not be made");
    // Adds the floor's heights to the flat polygons by sampling the compact heightfield, which
    // therefore has to live until here.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("the detail mesh could not be made");
    // Erosion and the region limits can use up the whole floor without an error from Recast, for
    // instance in a corridor narrower than the agent.
    if (poly->npolys == 0) return fail("no walkable area is large enough for the agent");
    // Polygons name their vertices with 16-bit numbers, and 0xffff is reserved to mean none.
    if (poly->nverts >= 0xffff) return fail("the level has too many navmesh vertices");
    // Recast leaves the flags for its caller to fill in; without them the query filter would turn
    // down the whole mesh.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's sizes in world units, not as the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree speeds up the box lookups of findNearestPoly.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("Detour could not take the polygons");

    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) {
        // No mesh has taken over the block yet, so it has to be freed by hand.
        dtFree(data);
        return fail("Detour could not make the mesh");
    }
    // With DT_TILE_FREE_DATA, a successful init passes the block to the mesh, which frees it
    // together with itself. After a failed one it still belongs to this method.
    if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("Detour could not make the mesh");
    }
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kSearchNodes)))
        return fail("Detour could not make the query");
    impl->filter.setIncludeFlags(kWalkableFlag);
    impl->filter.setExcludeFlags(0);
    impl->corridor.resize(MaxCorridorPolygons);
    impl->straight.resize(PathPool::PointCapacity * 3);
    impl->straightFlags.resize(PathPool::PointCapacity);
    impl->straightRefs.resize(PathPool::PointCapacity);
    // One node per polygon, found by the polygon's number within the single tile. Their stamps
    // start at 0 and the first search uses 1, so none looks visited at first.
    impl->nodes.resize(static_cast<size_t>(poly->npolys));
    // Each polygon enters the open list once per improvement, at most once per neighbour.
    impl->open.reserve(static_cast<size_t>(poly->npolys) * static_cast<size_t>(poly->nvp) + 1);
    // The members are set last, after the steps that can fail, so they describe a mesh that is
    // ready for searches.
    _polygonCount = poly->npolys;
    _settings = s;
    _impl = std::move(impl);
    return true;
}

void NavMeshService::Clear() {
    // Waiting seekers stay in the queue; if there is no mesh when their turn comes, their paths
    // end with an error.
    _impl.reset();
    _polygonCount = 0;
    _scene = nullptr;
}

bool NavMeshService::TryGetNearest(const Vector3& point, Vector3& nearest) const {
    if (!_impl) return false;
    dtPolyRef ref = 0;
    // Detour writes to a local, so the caller's value stays as it was when nothing is found.
    Vector3 found{};
    if (!_impl->Nearest(point, _settings, true, ref, found)) return false;
    nearest = found;
    return true;
}

PathHandle NavMeshService::CreatePath(const Vector3& from, const Vector3& to) {
    // This records the request and searches nothing; the points are moved onto the mesh when the
    // path is run.
    PathHandle path = _pool->Take(PathKind::Point);
    path->_start = from;
    path->_end = to;
    return path;
}

PathHandle NavMeshService::CreateFleePath(const Vector3& start, const Vector3& avoid, int32_t searchLength) {
    PathHandle path = _pool->Take(PathKind::Flee);
    path->_start = start;
    // The end stays at the start until the search has chosen one.
    path->_end = start;
    path->_avoid = avoid;
    // The length is in cost units, so 8000 means eight metres. A negative length counts as zero.
    path->_searchLength = std::max(searchLength, 0);
    return path;
}

void NavMeshService::Enqueue(Seeker& seeker) {
    // A seeker stands in the queue once. Its current path is looked up when its turn comes, so a
    // seeker that has changed paths keeps its place.
    if (std::find(_waiting.begin(), _waiting.end(), &seeker) == _waiting.end()) _waiting.push_back(&seeker);
}

void NavMeshService::Dequeue(Seeker& seeker) {
    _waiting.erase(std::remove(_waiting.begin(), _waiting.end(), &seeker), _waiting.end());
}

void NavMeshService::Deliver() {
    if (_waiting.empty()) return;
    const int64_t frame = _app.GetClock().frameCount;
    // A callback may start, cancel or destroy seekers: walk a copy, by weak handles.
    _pass.assign(_waiting.begin(), _waiting.end());
    for (const Ref<Seeker>& ref : _pass) {
        Seeker* seeker = ref.Get();
        if (!seeker || !seeker->_current) continue;
        Path& path = *seeker->_current;
        // A path whose request frame is 10 is passed over in frame 10 and runs in frame 11 at the
        // earliest. Its seeker stays in the queue meanwhile.
        if (path.State() != PathState::Pending || path._requestFrame >= frame) continue;
        // Taken off the queue before the callback, which may start the seeker's next path. Removed
        // afterwards, that new request would be lost.
        Dequeue(*seeker);
        Run(path);
        try {
            seeker->Complete();
        } catch (...) {
            // The exception stops here, so the other seekers of this pass still get their results.
            LogCurrentException("[nav] A path completion callback");
        }
    }
    _pass.clear();
}

void NavMeshService::Search(Path& path) {
    // Searching now would mark the path as done, and Deliver passes over done paths, so the seeker
    // would not be told of its completion.
    if (path.State() == PathState::Pending) {
        Log::Error("[nav] A path waiting on a seeker is searched when the seeker's turn comes, not before");
        return;
    }
    Run(path);
}

void NavMeshService::Run(Path& path) {
    // The results of an earlier run go first, so a path that is searched again does not add to its
    // old points or keep its old error.
    path._vectorPath.clear();
    path._error = nullptr;
    if (!_impl) {
        path.Fail("There is no navmesh");
        return;
    }
    if (path.Kind() == PathKind::Flee)
        SearchFlee(path);
    else
        SearchPoint(path);
    // A search that left neither points nor an error becomes an error here, so the caller finds
    // one or the other.
    if (!path.HasError() && path._vectorPath.empty()) path.Fail("No way was found");
    path._state = PathState::Done;
}

}  // namespace engine::nav

namespace engine::nav {

void NavMeshService::StraightPath(Path& path, const Vector3& start, const Vector3& end, int count) {
    Impl& impl = *_impl;
    int points = 0;
    // Pulls the way taut through the corridor, leaving the start, the corners and the end. When
    // the buffers are full, Detour still reports success, so a way with more than PointCapacity
    // points is cut there.
    const dtStatus status = impl.query->findStraightPath(
        Raw(start), Raw(end), impl.corridor.data(), count, impl.straight.data(), impl.straightFlags.data(),
        impl.straightRefs.data(), &points, static_cast<int>(PathPool::PointCapacity));
    if (dtStatusFailed(status) || points <= 0) {
        path.Fail("No way was found");
        return;
    }
    for (int i = 0; i < points; ++i) {
        // Three floats make a point: point 2 starts at float 6.
        const float* p = &impl.straight[static_cast<size_t>(i) * 3];
        path._vectorPath.emplace_back(p[0], p[1], p[2]);
    }
}

void NavMeshService::SearchPoint(Path& path) {
    Impl& impl = *_impl;
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    Vector3 start{};
    Vector3 end{};
    // Both ends use the narrow lookup, so a point far off the mesh is an error and is not moved to
    // some distant floor.
    if (!impl.Nearest(path._start, _settings, false, startRef, start)) {
        path.Fail("The start is not near the navmesh");
        return;
    }
    if (!impl.Nearest(path._end, _settings, false, endRef, end)) {
        path.Fail("The end is not near the navmesh");
        return;
    }
    int count = 0;
    // Detour also succeeds with part of a way, when the end cannot be reached, its node pool runs
    // out or the corridor buffer is full. The check of the last polygon below turns these cases
    // into an error. When both ends share a polygon, the corridor is that one polygon and passes.
    const dtStatus status = impl.query->findPath(startRef, endRef, Raw(start), Raw(end), &impl.filter,
                                                 impl.corridor.data(), &count, MaxCorridorPolygons);
    if (dtStatusFailed(status) || count <= 0) {
        path.Fail("No way was found");
        return;
    }
    // A corridor that stops short means the end lies where the start cannot walk to.
    if (impl.corridor[static_cast<size_t>(count - 1)] != endRef) {
        path.Fail("The end cannot be reached");
        return;
    }
    StraightPath(path, start, end, count);
}

// Our own search over Detour's polygons: a cheapest-first walk from the start, where reaching a
// polygon costs the straight distance between the points the walk enters polygons at (1000 per
// metre). Every polygon reached offers one end point: the point of it nearest to where walking on
// directly away from the threat for the rest of the search length would lead. An end point scores
// aimStrength x 1000 per metre it lies farther from the threat than the start, less the cost units
// the way to it falls short of the search length; the walk goes on up to the search length plus
// the spread. The best end point that is farther from the threat than the start wins; without one
// the path is an error.
void NavMeshService::SearchFlee(Path& path) {
    Impl& impl = *_impl;
    dtPolyRef startRef = 0;
    Vector3 start{};
    if (!impl.Nearest(path._start, _settings, false, startRef, start)) {
        path.Fail("The start is not near the navmesh");
        return;
    }
    const Vector3 threat = path._avoid;
    const float length = static_cast<float>(path._searchLength);
    // In cost units as well: a length of 8000 and a spread of 4000 let the walk go on for up to
    // twelve metres.
    const float limit = length + static_cast<float>(path._spread);
    // A NaN strength would make the scores NaN, and none of them would beat the best. With zero,
    // the walked length alone decides.
    const float aim = std::isfinite(path._aimStrength) ? path._aimStrength : 0.0f;
    // Height is left out, so climbing to a floor right above the threat does not count as getting
    // away.
    const float startDistance = HorizontalDistance(start, threat);

    // When the counter wraps round to 0, stamps from long ago could match again, so they are wiped
    // and counting restarts at 1.
    if (++impl.stamp == 0) {
        for (auto& node : impl.nodes) node.stamp = 0;
        impl.stamp = 1;
    }
    const auto indexOf = [&](dtPolyRef ref) {
        return static_cast<int32_t>(impl.mesh->decodePolyIdPoly(ref));
    };
    // With one tile, a polygon's reference is this base combined with its number, so the nodes can
    // store plain indices. The cast picks the const overload of getTile.
    const dtPolyRef base = impl.mesh->getPolyRefBase(static_cast<const dtNavMesh*>(impl.mesh)->getTile(0));
    impl.open.clear();
    const int32_t startIndex = indexOf(startRef);
    Impl::Node& first = impl.nodes[static_cast<size_t>(startIndex)];
    first = Impl::Node{0.0f, start, -1, 1, impl.stamp};
    impl.open.push_back({0.0f, startIndex});

    int32_t bestIndex = -1;
    float bestScore = -std::numeric_limits<float>::infinity();
    Vector3 bestPoint{};
    while (!impl.open.empty()) {
        std::pop_heap(impl.open.begin(), impl.open.end());
        const Impl::Open top = impl.open.back();
        impl.open.pop_back();
        Impl::Node& node = impl.nodes[static_cast<size_t>(top.index)];
        // A cheaper way pushes a second entry and leaves the first in the heap. If a polygon was
        // reached for 900 and then for 700, the 900 entry comes out later and is dropped here.
        if (top.cost > node.cost) continue;
        const dtPolyRef ref = base | static_cast<dtPolyRef>(top.index);

        // This polygon's end point.
        Vector3 away(node.position.x - threat.x, 0.0f, node.position.z - threat.z);
        const float awayLength = glm::length(away);
        // A node right at the threat has no direction away from it, so its target is the node's
        // own position.
        away = awayLength > 1e-5f ? away / awayLength : Vector3(0.0f);
        // What is left of the length, in metres: 8000 with 3000 already spent leaves 5.
        const float rest = std::max(0.0f, length - node.cost) / 1000.0f;
        const Vector3 target = node.position + away * rest;
        Vector3 point{};
        // The target may lie outside the polygon; this brings it back to the polygon's nearest
        // point.
        if (dtStatusSucceed(impl.query->closestPointOnPoly(ref, Raw(target), Raw(point), nullptr))) {
            const float walked = node.cost + 1000.0f * glm::length(point - node.position);
            const float distance = HorizontalDistance(point, threat);
            if (walked <= limit && distance > startDistance) {
                // With aim 1, length 8000, a start 4 metres from the threat and a point 10 metres
                // from it, a walk of 7500 scores 6000 - 500 = 5500. A walk of 9000 within the
                // limit scores the full 6000, since going over the length costs nothing.
                const float score =
                    aim * 1000.0f * (distance - startDistance) - std::max(0.0f, length - walked);
                // On a tie the earlier point stays, which belongs to the polygon that was cheaper
                // to enter.
                if (score > bestScore) {
                    bestScore = score;
                    bestIndex = top.index;
                    bestPoint = point;
                }
            }
        }
        // The polygon's own end point has been scored by now; it just leads no farther. The depth
        // limit also keeps the chosen corridor within its buffer.
        if (node.cost >= limit || node.depth >= MaxCorridorPolygons) continue;

        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        impl.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        for (unsigned int link = poly->firstLink; link != DT_NULL_LINK; link = tile->links[link].next) {
            const dtPolyRef next = tile->links[link].ref;
            if (next == 0) continue;
            const dtMeshTile* nextTile = nullptr;
            const dtPoly* nextPoly = nullptr;
            impl.mesh->getTileAndPolyByRefUnsafe(next, &nextTile, &nextPoly);
            // The filter's own test is compiled into Detour only: the same test on the flags.
            if (!(nextPoly->flags & impl.filter.getIncludeFlags()) ||
                (nextPoly->flags & impl.filter.getExcludeFlags()))
                continue;
            Vector3 entry{};
            if (dtStatusFailed(impl.query->closestPointOnPoly(next, Raw(node.position), Raw(entry), nullptr)))
                continue;
            // The next polygon is entered at its point nearest to where this one was entered. From
            // a cost of 1000 with 2.5 metres between the two, it becomes 3500.
            const float cost = node.cost + 1000.0f * glm::length(entry - node.position);
            const int32_t nextIndex = indexOf(next);
            Impl::Node& other = impl.nodes[static_cast<size_t>(nextIndex)];
            // A node with an old stamp counts as unvisited, whatever cost it holds. An equal cost
            // does not replace a node, and as costs do not fall along a way, the start keeps its
            // place and the parents lead back to it.
            if (other.stamp == impl.stamp && other.cost <= cost) continue;
            other = Impl::Node{cost, entry, top.index, node.depth + 1, impl.stamp};
            // Stays within the room reserved in Build, so push_back does not allocate during a
            // search.
            if (impl.open.size() < impl.open.capacity()) {
                impl.open.push_back({cost, nextIndex});
                std::push_heap(impl.open.begin(), impl.open.end());
            }
        }
    }
    // Happens, for example, when each reachable point lies nearer to the threat than the start
    // does.
    if (bestIndex < 0) {
        path.Fail("No point farther from the threat is reachable");
        return;
    }
    // The corridor, from the start polygon to the chosen one.
    const int count = impl.nodes[static_cast<size_t>(bestIndex)].depth;
    int32_t index = bestIndex;
    // Parents lead from the end back to the start, so the corridor is filled from behind: a depth
    // of 3 fills slots 2, 1 and 0.
    for (int i = count - 1; i >= 0 && index >= 0; --i) {
        impl.corridor[static_cast<size_t>(i)] = base | static_cast<dtPolyRef>(index);
        index = impl.nodes[static_cast<size_t>(index)].parent;
    }
    path._end = bestPoint;
    StraightPath(path, start, bestPoint, count);
}

}  // namespace engine::nav
