/*
 * Builds navmeshes from scene boxes or raw triangles and checks the ways, nearest points, flee
 * paths and refusals that come back. Boxes have to be in place before a build, which turns the
 * scene's floors and walls into the mesh. Searches run to their end inside nav.Search, so a path
 * can be read without stepping a frame. The surface test does step the world, since its component
 * builds the mesh by itself. Several tests loop over a table of cases and trace the case's name
 * into any failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NavLevel.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/FieldContext.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/PathPool.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::Vector3;
using engine::nav::NavMeshService;
using engine::nav::PathHandle;

// Each test gets its own app, and with it a service that starts without a mesh. `world` must stay
// declared above `nav`: members are initialised in declaration order, and `nav` is looked up from
// `world.app`.
struct NavMeshTest : ::testing::Test {
    harness::PhysicsApp world;
    NavMeshService& nav = NavMeshService::Of(world.app);

    engine::Scene& Level() { return *engine::SceneManager::Current().GetActiveScene(); }
    // Places the boxes first and then builds, so a second call in one test would lay a second
    // level over the first.
    bool Build(bool doorClosed = false) {
        navtest::BuildLevel(doorClosed);
        return nav.Build(Level(), navtest::Settings());
    }
    // The path is answered before the handle is returned. A failed search also gives a path that
    // is done, with its reason in GetError.
    PathHandle Search(const Vector3& from, const Vector3& to) {
        PathHandle path = nav.CreatePath(from, to);
        nav.Search(*path);
        return path;
    }
    // `length` and `spread` are in thousandths of a metre, so 5000 asks for 5 m. Spread and aim
    // have to be set before the search, which fixes the result.
    PathHandle Flee(const Vector3& start, const Vector3& threat, int32_t length, int32_t spread, float aim) {
        PathHandle path = nav.CreateFleePath(start, threat, length);
        path->SetSpread(spread);
        path->SetAimStrength(aim);
        nav.Search(*path);
        return path;
    }
};

TEST_F(NavMeshTest, BuildsFromTheWalkableAndObstacleLayersAndLogsItsPolygons) {
    ASSERT_TRUE(Build());
    EXPECT_TRUE(nav.HasMesh());
    EXPECT_GT(nav.PolygonCount(), 0);
    EXPECT_EQ(nav.GetScene(), &Level());
    EXPECT_TRUE(world.log->Contains(
        "[nav] Navmesh of scene 'Physics' built: " + std::to_string(nav.PolygonCount()) + " polygons"));
}

struct PathCase {
    const char* name;
    Vector3 from;
    Vector3 to;
    const char* error;  // null: the way is found
};

TEST_F(NavMeshTest, PathsOnTheLevel) {
    ASSERT_TRUE(Build());
    // The two kinds of unreachable end differ in cause. The island spans x from -2 to 2 and z from
    // 18 to 22, so (0, 0, 20) lies on the mesh but is cut off, while (200, 0, 200) has no mesh
    // near it.
    const PathCase cases[] = {
        {"within a room", {-8, 0, -3}, {-3, 0, 3}, nullptr},
        {"through the door gap", {-8, 0, -3}, {8, 0, 3}, nullptr},
        {"down the corridor", {-8, 0, 2}, {19, 0, 0}, nullptr},
        {"from a point above the floor", {-8, 1.5f, -3}, {-3, 0, 3}, nullptr},
        {"to the island no way reaches", {-8, 0, -3}, {0, 0, 20}, "The end cannot be reached"},
        {"to a point far off the level", {-8, 0, -3}, {200, 0, 200}, "The end is not near the navmesh"},
        {"from a point far off the level", {200, 0, 200}, {-8, 0, -3}, "The start is not near the navmesh"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PathHandle path = Search(c.from, c.to);
        ASSERT_TRUE(path->IsDone());
        if (c.error) {
            EXPECT_TRUE(path->HasError());
            EXPECT_EQ(path->GetError(), c.error);
            // A failed search leaves no partial way behind.
            EXPECT_TRUE(path->GetVectorPath().empty());
            continue;
        }
        ASSERT_FALSE(path->HasError()) << path->GetError();
        const auto& points = path->GetVectorPath();
        ASSERT_GE(points.size(), 2u);
        // Height is left out of the comparison because one case starts 1.5 m above the floor.
        EXPECT_LT(navtest::Horizontal(points.front(), c.from), 0.3f);
        EXPECT_LT(navtest::Horizontal(points.back(), c.to), 0.3f);
        for (const Vector3& p : points) EXPECT_NEAR(p.y, 0.0f, 0.3f);
        EXPECT_TRUE(navtest::CrossesOnlyThroughDoor(points));
        // No way can be shorter than the straight line between its ends; 0.01 m allows for
        // rounding in the sum.
        EXPECT_GE(navtest::Length(points) + 0.01f, navtest::Horizontal(points.front(), points.back()));
    }
}

TEST_F(NavMeshTest, AClosedDoorCutsTheRoomsApart) {
    ASSERT_TRUE(Build(/*doorClosed=*/true));
    // The door box fills z from -1 to 1 and joins the two walls. The second search stays inside
    // the west room, to show that the rest of the mesh still works.
    EXPECT_EQ(Search({-8, 0, -3}, {8, 0, 3})->GetError(), "The end cannot be reached");
    EXPECT_FALSE(Search({-8, 0, -3}, {-3, 0, 3})->HasError());
}

TEST_F(NavMeshTest, TheWayAroundTheWallIsLongerThanTheStraightLine) {
    ASSERT_TRUE(Build());
    // The wall is 0.4 m thick and the agent keeps 0.4 m away, so the turns lie near x = -0.6 and x
    // = 0.6 at about z = -0.6. Two slanted legs of about 3.2 m and 1.2 m between them make some
    // 7.6 m.
    const PathHandle path = Search({-2, 0, -3.5f}, {2, 0, -3.5f});
    ASSERT_FALSE(path->HasError());
    // Around the wall's end at z = -1 and back: well over the 4 m straight across.
    EXPECT_GT(navtest::Length(path->GetVectorPath()), 7.0f);
    // The start, one turn on each side of the wall, and the end.
    EXPECT_GE(path->GetVectorPath().size(), 4u);
}

TEST_F(NavMeshTest, NearestWalkablePoint) {
    ASSERT_TRUE(Build());
    struct Case {
        const char* name;
        Vector3 point;
        bool found;
    };
    // The agent's radius counts here too: the floor ends at x = -10 but is walkable only from
    // about -9.6, so the point at -10.5 is moved some 0.9 m, within the 1.2 m allowed below.
    const Case cases[] = {
        {"above the floor", {3, 2, 2}, true},
        {"inside the wall", {0, 1, -3}, true},
        {"just past the level's edge", {-10.5f, 0, 0}, true},
        {"far from anything", {1000, 0, 1000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This lies below the floor, so no lookup could return it, and finding it unchanged shows
        // that a failed lookup leaves its output alone.
        const Vector3 untouched{-1, -1, -1};
        Vector3 nearest = untouched;
        ASSERT_EQ(nav.TryGetNearest(c.point, nearest), c.found);
        if (!c.found) {
            EXPECT_EQ(nearest, untouched);
            continue;
        }
        EXPECT_NEAR(nearest.y, 0.0f, 0.3f);
        EXPECT_LT(navtest::Horizontal(nearest, c.point), 1.2f);
        // Never inside the wall: the agent's radius is kept from it.
        if (std::abs(nearest.z) > 1.0f) {
            // Half the wall is 0.2 m and the agent's radius 0.4 m, which makes 0.6 m; asking for
            // 0.5 m leaves some room for the mesh's coarseness. Points with z within 1 m of the
            // middle are in line with the door gap and exempt.
            EXPECT_GE(std::abs(nearest.x), 0.2f + 0.3f);
        }
    }
    Vector3 above{};
    ASSERT_TRUE(nav.TryGetNearest({3, 2, 2}, above));
    EXPECT_LT(navtest::Horizontal(above, {3, 0, 2}), 0.05f);
}

TEST_F(NavMeshTest, FleePathsLeadAboutTheirLengthAwayFromTheThreat) {
    ASSERT_TRUE(Build());
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 threat;
        int32_t length;
        int32_t spread;
        float aim;
    };
    // Spread widens the allowed length: the corridor case, with none, must walk 4 to 5.5 m, while
    // the first may walk up to 5 + 10 + 0.5 = 15.5 m.
    const Case cases[] = {
        {"across a room, aimed", {-6, 0, 0}, {-9, 0, 0}, 5000, 10000, 1.0f},
        {"through the door", {-2, 0, 0}, {-6, 0, 0}, 8000, 10000, 1.0f},
        {"down the corridor", {13, 0, 0}, {11, 0, 0}, 5000, 0, 1.0f},
        {"without aim", {-6, 0, 0}, {-9, 0, 0}, 5000, 10000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathHandle path = Flee(c.start, c.threat, c.length, c.spread, c.aim);
        ASSERT_FALSE(path->HasError()) << path->GetError();
        const auto& points = path->GetVectorPath();
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.back(), path->GetEndPoint());
        const float metres = static_cast<float>(c.length) / 1000.0f;
        const float walked = navtest::Length(points);
        EXPECT_GE(walked, metres * 0.8f);
        EXPECT_LE(walked, metres + static_cast<float>(c.spread) / 1000.0f + 0.5f);
        // The flight must gain more than half its length in distance from the threat. In the first
        // case the start is 3 m away, so the end must be more than 3 + 2.5 = 5.5 m away.
        EXPECT_GT(navtest::Horizontal(points.back(), c.threat),
                  navtest::Horizontal(c.start, c.threat) + metres * 0.5f);
        EXPECT_TRUE(navtest::CrossesOnlyThroughDoor(points));
    }
}

TEST_F(NavMeshTest, AFleeWithNowhereFartherToGoIsAnError) {
    ASSERT_TRUE(Build());
    // The island's corner farthest from the threat.
    EXPECT_EQ(Flee({-1.8f, 0, 18.2f}, {10, 0, 30}, 5000, 10000, 1.0f)->GetError(),
              "No point farther from the threat is reachable");
    // A search of no length goes nowhere.
    EXPECT_TRUE(Flee({-6, 0, 0}, {-9, 0, 0}, 0, 0, 1.0f)->HasError());
}

// Paths can be created without a mesh; it is the search that puts the error on them.
TEST_F(NavMeshTest, WithoutAMeshEveryRequestFailsCleanly) {
    navtest::BuildLevel();
    EXPECT_FALSE(nav.HasMesh());
    Vector3 nearest{7, 7, 7};
    EXPECT_FALSE(nav.TryGetNearest({0, 0, 0}, nearest));
    EXPECT_EQ(nearest, Vector3(7, 7, 7));
    EXPECT_EQ(Search({-8, 0, -3}, {8, 0, 3})->GetError(), "There is no navmesh");
    EXPECT_EQ(Flee({-6, 0, 0}, {-9, 0, 0}, 5000, 0, 1)->GetError(), "There is no navmesh");
}

TEST_F(NavMeshTest, ABuildWithNothingToWalkOnLeavesNoMesh) {
    // A good mesh comes first, so that the checks below show a failed build removing it instead of
    // leaving the old one in use.
    ASSERT_TRUE(Build());
    engine::nav::NavMeshSettings wallsOnly = navtest::Settings();
    // This is layer 10, which none of the level's boxes uses.
    wallsOnly.walkableLayers = engine::physics::LayerBit(navtest::kWallLayer + 1);
    EXPECT_FALSE(nav.Build(Level(), wallsOnly));
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_EQ(nav.PolygonCount(), 0);
    EXPECT_TRUE(world.log->Contains(engine::LogLevel::Warning, "[nav] No navmesh: nothing walkable"));
}

TEST_F(NavMeshTest, TriggersDisabledCollidersAndOtherLayersTakeNoPart) {
    harness::Box("TriggerFloor", {0, -0.5f, 0}, {10, 1, 10}, navtest::kFloorLayer, /*trigger=*/true);
    harness::Box("OtherFloor", {0, -0.5f, 20}, {10, 1, 10}, navtest::kFloorLayer + 2);
    harness::Box("DisabledFloor", {20, -0.5f, 0}, {10, 1, 10}, navtest::kFloorLayer).SetEnabled(false);
    // With just these three floors in the scene the build has to fail, so none of them counts as
    // ground.
    EXPECT_FALSE(nav.Build(Level(), navtest::Settings()));
    harness::Box("RealFloor", {-20, -0.5f, 0}, {10, 1, 10}, navtest::kFloorLayer);
    ASSERT_TRUE(nav.Build(Level(), navtest::Settings()));
    // Their floors have no ground: what is nearest to them is the real floor's edge, or nothing.
    for (const Vector3& ignored : {Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(20, 0, 0)}) {
        Vector3 nearest{0, 0, 0};
        if (nav.TryGetNearest(ignored, nearest)) {
            // The real floor ends at x = -15, and the agent's radius draws the walkable edge back
            // to about -15.4. A hit at -14.5 or east of it would have to come from an ignored
            // floor.
            EXPECT_LT(nearest.x, -14.5f) << ignored.x << " " << ignored.z;
        }
    }
}

TEST_F(NavMeshTest, BrokenGeometryIsRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vector3> quad = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Three indices make a triangle, and `walkable` holds one flag per triangle. `reason` is a
    // part of the expected warning, not its whole text.
    struct Case {
        const char* name;
        std::vector<Vector3> vertices;
        std::vector<int32_t> triangles;
        std::vector<uint8_t> walkable;
        const char* reason;
    };
    const Case cases[] = {
        {"a vertex index out of range",
         quad,
         {0, 1, 9, 0, 2, 3},
         {1, 1},
         "names a vertex that does not exist"},
        {"a negative index", quad, {0, 1, -1, 0, 2, 3}, {1, 1}, "names a vertex that does not exist"},
        {"a point that is not finite",
         {{nan, 0, 0}, {5, 0, -5}, {5, 0, 5}},
         {0, 1, 2},
         {1},
         "not a finite point"},
        {"flags not matching the triangles", quad, {0, 1, 2, 0, 2, 3}, {1}, "do not match"},
        {"a level too large to sample",
         {{-1e7f, 0, -1e7f}, {1e7f, 0, -1e7f}, {1e7f, 0, 1e7f}},
         {0, 1, 2},
         {1},
         "too large"},
        {"nothing walkable", quad, {0, 1, 2, 0, 2, 3}, {0, 0}, "nothing walkable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case could pass on an earlier case's warning; the first two expect the
        // same text.
        world.log->Clear();
        engine::nav::NavMeshGeometry geometry{c.vertices, c.triangles, c.walkable};
        EXPECT_FALSE(nav.Build(geometry, navtest::Settings()));
        EXPECT_FALSE(nav.HasMesh());
        EXPECT_TRUE(world.log->Contains(engine::LogLevel::Warning, c.reason));
    }
    // The same quad is refused with a cell size of zero and accepted with the usual settings, so
    // the settings alone cause the refusal, and a refused build does not stop a later one.
    engine::nav::NavMeshSettings broken = navtest::Settings();
    broken.cellSize = 0.0f;
    engine::nav::NavMeshGeometry geometry{quad, {0, 1, 2, 0, 2, 3}, {1, 1}};
    EXPECT_FALSE(nav.Build(geometry, broken));
    EXPECT_TRUE(nav.Build(geometry, navtest::Settings()));
}

TEST_F(NavMeshTest, TheSurfaceBuildsOnStartAndTakesTheMeshAwayWithIt) {
    navtest::BuildLevel();
    engine::GameObject& object = engine::GameObject::Create("Navigation");
    auto& surface = object.AddComponent<engine::nav::NavMeshSurface>();
    // The layers have to be set before the first step, because that is when the component starts
    // and builds.
    surface.walkableLayers = engine::physics::LayerBit(navtest::kFloorLayer);
    surface.obstacleLayers = engine::physics::LayerBit(navtest::kWallLayer);
    world.Steps(1);
    ASSERT_TRUE(nav.HasMesh());
    EXPECT_EQ(nav.GetScene(), &Level());
    engine::Object::Destroy(&object);
    world.Steps(1);
    EXPECT_FALSE(nav.HasMesh());
}

TEST_F(NavMeshTest, SurfaceFieldsAreChecked) {
    struct Case {
        const char* field;
        void (*spoil)(engine::nav::NavMeshSurface&);
    };
    const Case cases[] = {
        {"walkableLayers", [](engine::nav::NavMeshSurface& s) { s.walkableLayers = 0; }},
        {"agentRadius", [](engine::nav::NavMeshSurface& s) { s.agentRadius = -1.0f; }},
        {"agentHeight", [](engine::nav::NavMeshSurface& s) { s.agentHeight = 0.0f; }},
        {"agentSlope", [](engine::nav::NavMeshSurface& s) { s.agentSlope = 90.0f; }},
        {"cellSize",
         [](engine::nav::NavMeshSurface& s) { s.cellSize = std::numeric_limits<float>::infinity(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        engine::nav::NavMeshSurface surface;
        // Zero layers is itself a refused value, so a valid one is set here. The check must pass
        // once before the field is spoiled, which ties the later exception to that field.
        surface.walkableLayers = 1;
        EXPECT_NO_THROW(engine::assets::CheckFieldsInCode(surface, "NavMeshSurface"));
        c.spoil(surface);
        try {
            engine::assets::CheckFieldsInCode(surface, "NavMeshSurface");
            ADD_FAILURE() << "no problem reported";
        } catch (const engine::AssetException& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

TEST_F(NavMeshTest, SourcesLimitTheBuildToTheirHierarchies) {
    navtest::BuildLevel();
    engine::GameObject& parent = engine::GameObject::Create("Level");
    harness::Box("Annex", {-30, -0.5f, 0}, {6, 1, 6}, navtest::kFloorLayer)
        .GetTransform()
        .SetParent(&parent.GetTransform());
    engine::nav::NavMeshSettings settings = navtest::Settings();
    // Sources are paths from the scene's root, so a child is named through its parent. One that
    // matches nothing costs a warning, and the build goes on with the others.
    settings.sources = {"Rooms", "Level/Annex", "Level/Missing"};
    ASSERT_TRUE(nav.Build(Level(), settings));
    EXPECT_TRUE(world.log->Contains(engine::LogLevel::Warning, "has no object 'Level/Missing'"));
    EXPECT_FALSE(Search({-8, 0, -3}, {8, 0, 3})->HasError());
    EXPECT_FALSE(Search({-30, 0, 0}, {-29, 0, 1})->HasError());
    // The corridor and the island are not among the sources; neither are the walls.
    EXPECT_EQ(Search({-8, 0, -3}, {15, 0, 0})->GetError(), "The end is not near the navmesh");
    EXPECT_EQ(Search({-8, 0, -3}, {0, 0, 20})->GetError(), "The end is not near the navmesh");
    // With no walls in the mesh the way runs straight over x = 0 at z = -3.5, outside the gap's 1
    // m to either side, so the helper returns false.
    EXPECT_FALSE(navtest::CrossesOnlyThroughDoor(Search({-2, 0, -3.5f}, {2, 0, -3.5f})->GetVectorPath()));
}

}  // namespace

namespace {

// An obstacle shapes the mesh without a collider: one filling the door gap (turned with its
// object, outside the sources) cuts the rooms apart like a closed door; a disabled or inactive
// one does not, and nothing collides with it.
TEST(NavMeshObstacle, KeepsPathsOutOfItsBoxWithoutColliding) {
    struct Case {
        const char* name;
        bool enabled;
        bool active;
        bool blocks;
    };
    const Case cases[] = {
        {"enabled", true, true, true},
        {"disabled", false, true, false},
        {"inactive", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case keeps one case's boxes and obstacle out of the next.
        harness::PhysicsApp fresh;
        NavMeshService& mesh = NavMeshService::Of(fresh.app);
        navtest::BuildLevel();
        engine::GameObject& object = engine::GameObject::Create("DoorSwing");
        object.GetTransform().SetPosition({0, 0, 0});
        object.GetTransform().SetRotation(engine::quat::Euler(0, 90, 0));
        auto& obstacle = object.AddComponent<engine::nav::NavMeshObstacle>();
        // In the object's axes: 2 m across the gap once turned a quarter round.
        obstacle.center = {0, 1.5f, 0};
        // After the turn the 2 m side lies along z from -1 to 1 and the 0.4 m side along x, the
        // same space the level's own door box takes.
        obstacle.size = {2.0f, 3.0f, 0.4f};
        obstacle.SetEnabled(c.enabled);
        object.SetActive(c.active);
        engine::nav::NavMeshSettings settings = navtest::Settings();
        settings.sources = {"Rooms", "WallSouth", "WallNorth"};
        ASSERT_TRUE(mesh.Build(*engine::SceneManager::Current().GetActiveScene(), settings));
        PathHandle path = mesh.CreatePath({-8, 0, -3}, {8, 0, 3});
        mesh.Search(*path);
        EXPECT_EQ(path->HasError(), c.blocks) << path->GetError();
        // The ray runs at half the obstacle's height from x = -3 to x = 3, right through its box,
        // and must hit nothing.
        EXPECT_FALSE(engine::physics::Physics::Raycast({-3, 1.5f, 0}, {1, 0, 0}, 6.0f));
    }
}

}  // namespace
