#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/motor/ClimbingState.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/ai/AIWaypointsView.h"
#include "game/gameplay/interaction/IDoorToggle.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "harness/GameHarness.h"

namespace {

using engine::Vector3;

// The dungeon's rooms beyond the first four, as boxes of the floor (x, z) they span.
struct Room {
    const char* name;
    float minX, maxX, minZ, maxZ;
    bool Holds(const Vector3& p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};
const Room kNewRooms[] = {
    {"Cistern", 15.0f, 27.0f, 60.0f, 68.0f},
    {"Archive", -27.0f, -15.0f, 60.0f, 68.0f},
    {"Foundry", -4.0f, 4.0f, 79.0f, 91.0f},
};
const Room kFirstRooms[] = {
    {"Hall", -5.0f, 5.0f, 59.0f, 69.0f},
    {"StoreRoom", -15.0f, -5.0f, 60.0f, 68.0f},
    {"PumpRoom", 5.0f, 15.0f, 60.0f, 68.0f},
    {"Vault", -4.0f, 4.0f, 69.0f, 79.0f},
};

constexpr engine::physics::LayerMask kSolids = (1u << 0) | (1u << 6);

// The game scene as the program plays it, with its real player body.
class GameLevel : public ::testing::Test {
protected:
    GameLevel() {
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        if (!scope || !scope->IsBuilt()) throw std::runtime_error("the game scope was not built");
        body = scope->playerView.Get();
        h.app.StepFrames(2);
    }

    engine::input::Keyboard& Keyboard() { return engine::input::InputSystem::Of(h.app).GetKeyboard(); }
    Vector3 Position() const { return body->Motor()->TransientPosition(); }
    game::PlayerCharacterType& Type() const { return body->GetPlayerCharacterType(); }
    void Place(const Vector3& at) {
        body->Motor()->SetPosition(at, true);
        h.app.StepFrames(2);
    }

    harness::GameHarness h;
    game::GameplayLifetimeScope* scope = nullptr;
    game::PlayerCharacterView* body = nullptr;
};

// Every door of the level closes its doorway and opens it when toggled.
TEST_F(GameLevel, EveryDoorBlocksItsDoorwayUntilItIsOpened) {
    auto toggle = scope->GetContainer()->Resolve<game::IDoorToggle>();
    std::vector<game::UnitView*> doors;
    for (game::DoorView* leaf : engine::FindObjectsOfType<game::DoorView>())
        doors.push_back(leaf->GetTransform().GetParent()->GetGameObject().GetComponent<game::UnitView>());
    ASSERT_EQ(doors.size(), 6u);

    // Through the doorway at chest height, from one side to the other.
    auto blocked = [](const game::UnitView& door) {
        const engine::Transform& frame = door.GetTransform();
        const Vector3 across = frame.GetRotation() * Vector3{0.0f, 0.0f, 0.8f};
        const Vector3 middle = frame.GetPosition() + Vector3{0.0f, 1.0f, 0.0f};
        return engine::physics::Physics::Linecast(middle - across, middle + across, kSolids,
                                                  engine::physics::QueryTriggerInteraction::Ignore);
    };
    for (game::UnitView* door : doors) {
        ASSERT_NE(door, nullptr);
        SCOPED_TRACE(door->GetGameObject().GetName());
        EXPECT_TRUE(blocked(*door)) << "closed at the start";
        toggle->ToggleDoor(*door);
    }
    h.app.StepFrames(60);
    for (game::UnitView* door : doors) {
        SCOPED_TRACE(door->GetGameObject().GetName());
        EXPECT_FALSE(blocked(*door)) << "open";
    }
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

// The loot system fills the new rooms too, and what it spawns lies on the floor its circle is
// over: the gallery and the ledge, not the floor below them.
TEST_F(GameLevel, LootSpawnsInTheNewRoomsOnTheFloorOfItsCircle) {
    auto loot = scope->GetContainer()->Resolve<game::LootSystem>();
    auto units = scope->GetContainer()->Resolve<game::UnitService>();
    const auto& circles = loot->Circles();
    ASSERT_EQ(circles.size(), 14u);
    for (const game::LootRadiusData& circle : circles) EXPECT_GT(circle.GetWeightsCount(), 0);

    auto database = scope->GetContainer()->Resolve<game::DatabaseService>();
    int inNewRooms = 0;
    int items = 0;
    std::vector<Room> rooms(std::begin(kFirstRooms), std::end(kFirstRooms));
    rooms.insert(rooms.end(), std::begin(kNewRooms), std::end(kNewRooms));
    std::vector<int32_t> roomWorth(rooms.size(), 0);
    for (const auto& [view, presenter] : units->GetItems()->GetPresenters()) {
        const Vector3 at = view->GetTransform().GetPosition();
        ++items;
        for (const Room& room : kNewRooms) inNewRooms += room.Holds(at) ? 1 : 0;
        for (size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i].Holds(at)) roomWorth[i] += database->GetInventoryItem(*view).Value();
        // Each circle hangs 1 m over its floor.
        const auto circle = std::find_if(circles.begin(), circles.end(), [&](const game::LootRadiusData& c) {
            return std::hypot(c.GetPosition().x - at.x, c.GetPosition().z - at.z) <=
                       c.GetOuterRadius() + 0.1f &&
                   std::abs(c.GetPosition().y - 1.0f - at.y) < 1.0f;
        });
        EXPECT_NE(circle, circles.end()) << "an item at " << at.x << ", " << at.y << ", " << at.z;
    }
    EXPECT_GT(items, 0);
    EXPECT_GT(inNewRooms, 0);
    // The first quota is met by looting the two richest rooms.
    std::sort(roomWorth.rbegin(), roomWorth.rend());
    EXPECT_GE(roomWorth[0] + roomWorth[1],
              scope->GetContainer()->Resolve<game::MissionSystem>()->GetModel().quota);
}

// The wardens walk their whole routes, through the doorways on them; the player stays aboard.
TEST_F(GameLevel, TheWardensReachEveryPointOfTheirRoutes) {
    struct Walk {
        game::AIWaypointsView* route;
        std::vector<float> nearest;
    };
    std::vector<Walk> walks;
    for (game::AIWaypointsView* route : engine::FindObjectsOfType<game::AIWaypointsView>()) {
        const std::string& name = route->GetGameObject().GetName();
        if (name != "HallRoute" && name != "CisternRoute") continue;
        ASSERT_NE(route->Unit(), nullptr) << name;
        walks.push_back({route, std::vector<float>(route->Waypoints().size(), 1e9f)});
    }
    ASSERT_EQ(walks.size(), 2u);
    // Two minutes: a loop with its pauses at every point takes under half a minute.
    for (int frame = 0; frame < 120 * 60; ++frame) {
        h.app.Step();
        for (Walk& walk : walks) {
            const Vector3 at = walk.route->Unit()->GetTransform().GetPosition();
            for (size_t i = 0; i < walk.nearest.size(); ++i) {
                const Vector3 point = walk.route->Waypoints()[i]->GetPosition();
                walk.nearest[i] = std::min(walk.nearest[i], std::hypot(at.x - point.x, at.z - point.z));
            }
        }
    }
    for (const Walk& walk : walks)
        for (size_t i = 0; i < walk.nearest.size(); ++i)
            EXPECT_LT(walk.nearest[i], 2.2f) << walk.route->GetGameObject().GetName() << " point " << i + 1;
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

// The player body swims in the cistern's pool, climbs the archive's ladder to its gallery and
// rides the foundry's lift up to the ledge.
TEST_F(GameLevel, ThePlayerSwimsInThePoolClimbsTheLadderAndRidesTheLift) {
    ASSERT_NE(body, nullptr);
    Place({24.0f, 0.05f, 64.0f});
    EXPECT_TRUE(Type().IsSwimmingState());
    ASSERT_NE(Type().GetWater(), nullptr);
    EXPECT_EQ(Type().GetWater()->GetName(), "Water");
    // The water holds a swimmer in: it swims to the north side (the way the camera faces) and
    // jumps out there.
    Keyboard().Press(engine::input::Key::W);
    h.app.StepFrames(90);
    EXPECT_TRUE(Type().IsSwimmingState());
    EXPECT_NEAR(Position().z, 66.4f, 0.1f) << "at the pool's side";
    Keyboard().Press(engine::input::Key::Space);
    for (int i = 0; i < 120 && Type().IsSwimmingState(); ++i) h.app.Step();
    Keyboard().Release(engine::input::Key::Space);
    h.app.StepFrames(60);
    Keyboard().Release(engine::input::Key::W);
    h.app.StepFrames(10);
    EXPECT_FALSE(Type().IsSwimmingState());
    EXPECT_GT(Position().z, 66.4f) << "out of the pool";
    EXPECT_NEAR(Position().y, 0.0f, 0.1f);

    // At the ladder's foot: a press of the interaction key takes hold, the forward key climbs.
    Place({-21.7f, 0.05f, 64.0f});
    Keyboard().Press(engine::input::Key::E);
    h.app.Step();
    Keyboard().Release(engine::input::Key::E);
    h.app.Step();
    ASSERT_TRUE(Type().IsClimbingState());
    Keyboard().Press(engine::input::Key::W);
    for (int i = 0; i < 400 && Type().IsClimbingState(); ++i) h.app.Step();
    Keyboard().Release(engine::input::Key::W);
    EXPECT_FALSE(Type().IsClimbingState());
    h.app.StepFrames(30);
    EXPECT_NEAR(Position().y, 3.5f, 0.1f) << "on the gallery";
    EXPECT_LT(Position().x, -23.0f);

    // On the lift: whatever its phase, within one round trip it carries the body to the ledge.
    Place({0.0f, 3.2f, 84.8f});
    h.app.StepFrames(40);  // landed on it
    float highest = Position().y;
    for (int i = 0; i < 400; ++i) {
        h.app.Step();
        highest = std::max(highest, Position().y);
    }
    EXPECT_NEAR(highest, 3.0f, 0.1f);
    EXPECT_NEAR(Position().x, 0.0f, 0.2f) << "it stayed on the lift";
    EXPECT_NEAR(Position().z, 84.8f, 0.2f);
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
