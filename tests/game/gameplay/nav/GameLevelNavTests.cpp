#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/nav/NavMeshService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AISystem.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "harness/GameHarness.h"

namespace {

using engine::Vector3;

float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The game scene builds its navmesh when it starts: the ship, the ground outside and the
// dungeon's hall and rooms are walkable, joined through their doorways; the archive's gallery
// and the foundry's ledge are for the player alone.
TEST(GameLevelNav, TheDungeonsHallAndRoomsAreWalkableThroughTheirDoorways) {
    harness::GameHarness h;
    h.StartRoot();
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
    h.app.StepFrames(2);
    auto& nav = engine::nav::NavMeshService::Of(h.app);
    ASSERT_TRUE(nav.HasMesh());
    EXPECT_TRUE(h.log->Contains("[nav] Navmesh of scene 'Game' built: " + std::to_string(nav.PolygonCount()) +
                                " polygons"));

    struct Case {
        const char* name;
        Vector3 from;
        Vector3 to;
        const char* error;
    };
    const Case cases[] = {
        {"hall to the store room", {0, 0, 64}, {-11, 0, 62}, nullptr},
        {"hall to the pump room", {0, 0, 64}, {11, 0, 66}, nullptr},
        {"hall to the vault", {0, 0, 62}, {1, 0, 77}, nullptr},
        {"store room to pump room", {-12, 0, 64}, {12, 0, 64}, nullptr},
        // From where the dungeon's entrance sets the player down to every room beyond the first four.
        {"arrival to the cistern", {0, 0, 61}, {18, 0, 62}, nullptr},
        {"arrival to the archive", {0, 0, 61}, {-19, 0, 65}, nullptr},
        {"arrival to under the archive's gallery", {0, 0, 61}, {-25, 0, 62}, nullptr},
        {"arrival to the foundry", {0, 0, 61}, {-2, 0, 81}, nullptr},
        {"arrival to the gallery", {0, 0, 61}, {-25, 3.5f, 64}, "The end cannot be reached"},
        {"arrival to the ledge", {0, 0, 61}, {0, 3, 88.5f}, "The end cannot be reached"},
        {"outside into the ship", {5, 0, 15}, {-3, 0, -2}, nullptr},
        // The entrances carry the player between the outside and the dungeon; no way does.
        {"outside to the dungeon", {5, 0, 15}, {0, 0, 64}, "The end cannot be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::nav::PathHandle path = nav.CreatePath(c.from, c.to);
        nav.Search(*path);
        if (c.error) {
            EXPECT_EQ(path->GetError(), c.error);
            continue;
        }
        ASSERT_FALSE(path->HasError()) << path->GetError();
        EXPECT_LT(Horizontal(path->GetVectorPath().back(), c.to), 0.3f);
        for (const Vector3& p : path->GetVectorPath()) EXPECT_NEAR(p.y, 0.0f, 0.3f);
    }
    // Loot dropped on a room's floor lands on walkable ground.
    Vector3 nearest{};
    ASSERT_TRUE(nav.TryGetNearest({-9, 0.5f, 66}, nearest));
    EXPECT_LT(Horizontal(nearest, {-9, 0, 66}), 0.1f);
    EXPECT_NEAR(nearest.y, 0.0f, 0.3f);
}

// A monster walking into a room from beside its doorway gets in with one opening of the door.
// The open leaf stands across the doorway's side where it swings, so a way that hugs the jamb
// there runs into it: the monster then presses against the open door, the door shuts on it three
// seconds later, and its next step opens it again, over and over. The way must go round the open
// leaf, and the monster must take the doorway's corners one by one instead of aiming past them
// into the wall.
TEST(GameLevelNav, AMonsterWalksIntoEachRoomFromBesideTheDoorwayOpeningTheDoorOnce) {
    struct Case {
        const char* door;
        Vector3 from;
        Vector3 to;
    };
    const Case cases[] = {
        {"DoorStore", {-2.5f, 0.05f, 61.0f}, {-8.0f, 0.0f, 62.0f}},
        {"DoorPump", {2.5f, 0.05f, 61.0f}, {8.5f, 0.0f, 61.5f}},
        {"DoorVault", {-1.5f, 0.05f, 66.0f}, {2.5f, 0.0f, 72.0f}},
        {"DoorCistern", {12.5f, 0.05f, 61.0f}, {18.0f, 0.0f, 62.0f}},
        {"DoorArchive", {-12.5f, 0.05f, 61.5f}, {-18.0f, 0.0f, 62.0f}},
        {"DoorFoundry", {-1.5f, 0.05f, 76.0f}, {2.5f, 0.0f, 82.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        harness::GameHarness h;
        h.StartRoot();
        const auto container = h.LoadGame();
        ASSERT_TRUE(container);
        h.app.StepFrames(2);
        auto ai = container->Resolve<game::AISystem>();
        auto units = container->Resolve<game::UnitService>();
        game::UnitView* stalker = nullptr;
        game::UnitView* door = nullptr;
        for (const auto& [view, presenter] : units->GetMonsters()->GetPresenters())
            if (presenter->GetView()->GetName() == "Stalker") stalker = presenter->GetView();
        for (const auto& [view, presenter] : units->GetInteractables()->GetPresenters())
            if (presenter->GetView()->GetName() == c.door) door = presenter->GetView();
        ASSERT_TRUE(stalker && door);
        game::AIAgent* agent = ai->GetAgent(*stalker);
        ASSERT_NE(agent, nullptr);
        auto* motor = stalker->GetComponent<engine::motor::CharacterMotor>();
        ASSERT_NE(motor, nullptr);
        motor->SetPosition(c.from);
        agent->Follow(c.to);

        auto state = game::ContainerExtensions::GetState(units->GetInteractables()->GetModel(*door)->stats);
        int openings = 0;
        auto counting =
            state->OnChangedEvent.Connect([&](game::IStats<bool>& s) { openings += s.GetValue(); });
        // Twenty seconds: far longer than the walk of about eight metres takes.
        for (int frame = 0; frame < 20 * 60 && !agent->IsFollowFinished(); ++frame) h.app.Step();
        EXPECT_TRUE(agent->IsFollowFinished())
            << "stands at " << agent->GetPosition().x << ", " << agent->GetPosition().z;
        EXPECT_LT(Horizontal(agent->GetPosition(), c.to), 2.0f);
        EXPECT_EQ(openings, 1);
    }
}

}  // namespace
