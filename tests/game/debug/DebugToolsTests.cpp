/*
 * Drives the debug components inside a running app and checks what they leave behind: inventory,
 * stats, log entries, drawn lines and the active scene. GameScene loads the game scene and injects
 * the gameplay and multiplayer tools from that scene's scope, so a change made by a tool can be
 * read back through services resolved from the same container. ProjectionScene and the trigger
 * test need no game, just a bare harness with a few colliders. Frames advance when a test steps
 * the app, so a check right after a call sees its immediate effect, and one after a step sees what
 * the frame made of it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Colliders.h"
#include "engine/render/DebugLines.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/debug/BuildManager.h"
#include "game/debug/TestGameplay.h"
#include "game/debug/TestMultiplayer.h"
#include "game/debug/TestProjectOnPlane.h"
#include "game/debug/TestTriggerActions.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/weather/WeatherSystem.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::Vector3;
using engine::input::Key;
using Test::Scripts::TestGameplay;
using Test::Scripts::TestMultiplayer;
using Test::Scripts::TestProjectOnPlane;
using Test::Scripts::TestTriggerActions;

// A file that cannot be opened gives an empty string rather than an error. GameScene then fails to
// find its field in the text and throws, so a wrong address does not pass unnoticed.
std::string ReadAsset(const std::string& address) {
    std::ifstream in(harness::AssetsDirectory() + "/" + address + ".json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game scene over the real assets with its game started, and the two injected debug
// components on an object of that scene, injected by its scope as a scene object carrying them.
struct GameScene {
    // A capacity of 0 or less leaves the asset as it is. Failures throw because gtest's ASSERT
    // macros return from the function and cannot be used in a constructor.
    explicit GameScene(int32_t inventoryCapacity = 0) {
        if (inventoryCapacity > 0) {
            std::string data = ReadAsset("data/InventoryServiceData");
            // Matched as exact text, spacing and value included, so a change of the default
            // capacity in the asset has to be made here too.
            const std::string field = "\"playerInventoryCapacity\": 4";
            const size_t at = data.find(field);
            // Going on without the replacement would run the test with the asset's own capacity,
            // and the full inventory it wants to see would not come about.
            if (at == std::string::npos) throw std::runtime_error("the inventory data changed its form");
            data.replace(at, field.size(),
                         "\"playerInventoryCapacity\": " + std::to_string(inventoryCapacity));
            // Written before the root starts and the scene loads, so whatever reads the data
            // during either gets the changed capacity.
            h.assets.Write("data/InventoryServiceData", data);
        }
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        if (!scope || !scope->IsBuilt()) throw std::runtime_error("the game scope was not built");
        auto& object =
            harness::ObjectBuilder("Debug").With<TestGameplay>().With<TestMultiplayer>().Activate();
        // The object is made after the scene has loaded, so it is injected by hand. Without this
        // call the tools would log a warning and do nothing.
        scope->GetContainer()->InjectGameObject(object);
        gameplay = object.GetComponent<TestGameplay>();
        multiplayer = object.GetComponent<TestMultiplayer>();
        player = Resolve<game::IPlayerFacade>();
        units = Resolve<game::UnitService>();
        // The player registers on the first frame and the game starts; the loot comes a frame later.
        h.app.StepUntil([&] { return player->GetPlayerPresenter() && units->GetItems()->Count() >= 2; }, 10);
        // Only the player is demanded here. If the ten steps pass with fewer than two items
        // registered, construction still succeeds, so a test that needs the loot must check the
        // count itself.
        if (!player->GetPlayerPresenter()) throw std::runtime_error("the local player did not register");
    }

    template <class T>
    std::shared_ptr<T> Resolve() {
        return scope->GetContainer()->Resolve<T>();
    }
    // Needs a registered player, which the constructor guarantees. The reference points into the
    // presenter's model, so it shows the current stats and not a snapshot.
    const game::ContainerModel& PlayerStats() { return player->GetPlayerPresenter()->Model->stats; }
    // The views come in the order the presenter collection is walked. The const_cast is there
    // because the collection hands out const views, while the tool's item field takes a mutable
    // one.
    std::vector<game::UnitView*> Items() {
        std::vector<game::UnitView*> views;
        for (const auto& [view, presenter] : units->GetItems()->GetPresenters())
            views.push_back(const_cast<game::UnitView*>(view));
        return views;
    }

    // Declared first and so destroyed last: the shared pointers below are released while the
    // harness still exists. The raw pointers own nothing and refer to objects of the loaded scene.
    harness::GameHarness h;
    game::GameplayLifetimeScope* scope = nullptr;
    TestGameplay* gameplay = nullptr;
    TestMultiplayer* multiplayer = nullptr;
    std::shared_ptr<game::IPlayerFacade> player;
    std::shared_ptr<game::UnitService> units;
};

TEST(TestGameplay, PicksTheRegisteredItemIntoTheInventoryUnlessItIsFull) {
    // Room for a single item, so the second pick already meets a full inventory.
    GameScene s(1);
    const auto inventory = s.player->GetInventoryController();
    ASSERT_TRUE(inventory);
    const std::vector<game::UnitView*> items = s.Items();
    ASSERT_GE(items.size(), 2u);

    s.gameplay->item = nullptr;
    s.gameplay->PickItem();
    EXPECT_TRUE(inventory->GetItems().empty()) << "no item set, nothing taken";

    s.gameplay->item = items[0];
    s.gameplay->PickItem();
    ASSERT_EQ(inventory->GetItems().size(), 1u);
    // The tool is given a view, but the inventory holds models, so the view's model is looked up
    // for the comparison.
    const auto first = s.units->GetItems()->GetModel(*items[0]);
    EXPECT_EQ(inventory->GetItems()[0], first);
    EXPECT_EQ(inventory->GetCurrentItem(), first);

    // Full: the inventory refuses the next one, and nothing about the carried one changes.
    s.gameplay->item = items[1];
    s.gameplay->PickItem();
    EXPECT_EQ(inventory->GetItems(), std::vector<game::InventoryController::Item>{first});
    EXPECT_EQ(inventory->GetCurrentItem(), first);

    // The tool's item field still names items[1], which was refused. The inventory ends up empty
    // all the same, so dropping acts on the carried item and not on that field.
    s.gameplay->DropItem();
    EXPECT_TRUE(inventory->GetItems().empty());
    EXPECT_EQ(inventory->GetCurrentItem(), nullptr);
    // Neither the missing item nor the refusal counts as an error in the log.
    EXPECT_EQ(s.h.log->Count(engine::LogLevel::Error), 0u);
}

TEST(TestGameplay, SwitchesThePlayersOxygenUseAndCharging) {
    GameScene s;
    const auto& useOxygen = game::ContainerExtensions::GetUseOxygen(s.PlayerStats());
    const auto& chargeOxygen = game::ContainerExtensions::GetChargeOxygen(s.PlayerStats());
    // One operation and the state of both flags after it. Checking both shows that switching one
    // leaves the other alone.
    struct Step {
        void (TestGameplay::*operation)();
        bool useOxygen;
        bool chargeOxygen;
    };
    // Each step starts from the state the previous one left: use and charge go from false/false to
    // true/false, true/true, false/true and back to false/false. Reordering the rows changes the
    // expected values.
    const std::vector<Step> steps = {
        {&TestGameplay::StartUseOxygen, true, false},
        {&TestGameplay::StartChargeOxygen, true, true},
        {&TestGameplay::StopUseOxygen, false, true},
        {&TestGameplay::StopChargeOxygen, false, false},
    };
    // Both flags are set by hand so that the first row does not depend on how the scene left them.
    useOxygen->Set(false);
    chargeOxygen->Set(false);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        (s.gameplay->*steps[i].operation)();
        EXPECT_EQ(useOxygen->value, steps[i].useOxygen);
        EXPECT_EQ(chargeOxygen->value, steps[i].chargeOxygen);
    }
}

TEST(TestGameplay, PrintsEveryRegisteredItemAndTheTwoAxes) {
    GameScene s;
    // Start-up messages are dropped, because the number of entries is compared exactly below.
    s.h.log->Clear();
    s.gameplay->PrintItems();
    const auto items = s.Items();
    const auto entries = s.h.log->Entries();
    ASSERT_EQ(entries.size(), items.size());
    // Items() and the log follow the same order, so entry i belongs to item i. No frame is stepped
    // between printing and collecting, which keeps the set of items the same.
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(entries[i].message, "[Presenter] " + items[i]->GetName() + " = True");

    s.h.log->Clear();
    s.gameplay->TestVector3();
    EXPECT_TRUE(
        s.h.log->Contains(engine::LogLevel::Info, "V1: (0.00, 1.00, 0.00), V2: (1.00, 0.00, 0.00), D: 1"));
}

TEST(DebugComponents, DoNothingButSaySoWhenNoScopeInjectedThem) {
    // The root is not started and no scene is loaded, so the two tools are left without injection.
    harness::GameHarness h;
    auto& object = harness::ObjectBuilder("Loose").With<TestGameplay>().With<TestMultiplayer>().Activate();
    auto* gameplay = object.GetComponent<TestGameplay>();
    auto* multiplayer = object.GetComponent<TestMultiplayer>();
    gameplay->PickItem();
    gameplay->DropItem();
    gameplay->StartUseOxygen();
    gameplay->PrintItems();
    multiplayer->MissionFire();
    multiplayer->KillPlayer();
    // Six calls and six warnings in total. The messages name the component, the method and the
    // object, which lets a maintainer find the one that was not injected.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Warning), 6u);
    EXPECT_TRUE(h.log->Contains("[TestGameplay] PickItem does nothing: no scope injected 'Loose'"));
    EXPECT_TRUE(h.log->Contains("[TestMultiplayer] KillPlayer does nothing: no scope injected 'Loose'"));
}

TEST(TestMultiplayer, MissionFireHasTheCrewFiredAtTheComingMidnight) {
    GameScene s;
    auto game = s.Resolve<game::GameService>();
    auto weather = s.Resolve<game::WeatherSystem>();
    int dayChanges = 0;
    // Connected before the mission is fired, so a day change at any point of the test is counted.
    auto dayChanged = weather->OnDayChangedEvent.Connect([&] { ++dayChanges; });
    ASSERT_FALSE(game->GetMissionFired()->value);
    s.multiplayer->MissionFire();
    // The days left drop to 1 within the call itself, while the fired flag waits for the day to
    // change.
    EXPECT_EQ(game->GetMissionLeft()->value, 1);
    s.h.app.Step();
    EXPECT_FALSE(game->GetMissionFired()->value) << "not before midnight";
    // The clock counts hours up to 24, so 23.5 is half an hour before midnight: the tool moves the
    // time forward instead of firing the crew directly.
    EXPECT_GE(weather->GetTime(), 23.5f);
    // Half an hour of the clock passes in well under a minute of game time at the scene's speed.
    ASSERT_TRUE(s.h.app.StepUntil([&] { return game->GetMissionFired()->value; }, 60 * 60));
    // With one day left, a single day change has to be enough. A count of 2 would mean that the
    // first midnight was missed.
    EXPECT_EQ(dayChanges, 1) << "fired at the first midnight";
}

TEST(TestMultiplayer, KillPlayerLeavesTheLocalPlayerDeadWithNothingToReviveWith) {
    GameScene s;
    int deaths = 0;
    // Connected before the kill because the event comes during the call: the count is checked
    // before any frame is stepped.
    auto dead = s.player->OnDeadEvent().Connect([&] { ++deaths; });
    s.multiplayer->KillPlayer();
    const auto presenter = s.player->GetPlayerPresenter();
    EXPECT_TRUE(presenter->IsDead());
    // Dead and game over are separate states. Lives and adrenaline are both 0 here, so neither way
    // of reviving remains.
    EXPECT_TRUE(presenter->IsGameOver());
    EXPECT_EQ(game::ContainerExtensions::GetLives(s.PlayerStats())->value, 0);
    EXPECT_EQ(game::ContainerExtensions::GetAdrenaline(s.PlayerStats())->value, 0);
    EXPECT_EQ(deaths, 1);

    // The death screen has only game over left to offer.
    s.h.app.Step();
    const auto screen = s.Resolve<game::UIPlayerDeadView>();
    ASSERT_TRUE(screen->IsShown());
    // A choice that is null or inactive counts as not shown. The game over choice must therefore
    // exist and be active, while the other two may be absent.
    const auto shown = [](engine::GameObject* choice) { return choice && choice->ActiveSelf(); };
    EXPECT_FALSE(shown(screen->DecisionLoseLife()));
    EXPECT_FALSE(shown(screen->DecisionLoseAdrenaline()));
    EXPECT_TRUE(shown(screen->DecisionGameOver()));
}

TEST(TestTriggerActions, LogsWhatEntersAndLeavesItsTrigger) {
    harness::GameHarness h;
    // Sits at the origin and is 2 m wide, so it reaches 1 m to each side.
    auto& trigger = harness::ObjectBuilder("Gate")
                        .With<engine::physics::BoxCollider>([](auto& box) {
                            box.isTrigger = true;
                            box.size = Vector3(2.0f);
                        })
                        .With<TestTriggerActions>()
                        .Activate();
    (void)trigger;
    // At x = 10 the half-metre crate spans 9.75 to 10.25, far from the gate's edge at 1, so the
    // first frames must log nothing.
    auto& crate = harness::ObjectBuilder("Crate")
                      .With<engine::physics::BoxCollider>([](auto& box) { box.size = Vector3(0.5f); })
                      .At(Vector3(10.0f, 0.0f, 0.0f))
                      .Activate();
    h.app.StepFrames(3);
    EXPECT_TRUE(h.log->Entries().empty());
    crate.GetTransform().SetPosition(Vector3(0.0f));
    h.app.StepFrames(3);
    crate.GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    h.app.StepFrames(3);
    std::vector<std::string> lines;
    for (const auto& entry : h.log->Entries()) lines.push_back(entry.message);
    // The whole list is compared, so the further frames the crate spends inside must not log
    // again, and the entry has to come before the exit.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[Trigger] Gate enters: Crate", "[Trigger] Gate exits: Crate"}));
}

// A component 2 m above a floor looking straight down, and three axis transforms.
struct ProjectionScene {
    ProjectionScene() {
        // The box is 1 m high and centred at -0.5, which puts its top at y = 0, exactly 2 m below
        // the probe.
        harness::ObjectBuilder("Floor")
            .With<engine::physics::BoxCollider>([](auto& box) { box.size = Vector3(20.0f, 1.0f, 20.0f); })
            .At(Vector3(0.0f, -0.5f, 0.0f))
            .Activate();
        // The loop walks over the addresses of the three members, so each one gets a transform of
        // its own, left unrotated.
        for (auto* axis : {&up, &velocity, &ground})
            *axis = &engine::GameObject::Create("Axis").GetTransform();
        auto& object =
            harness::ObjectBuilder("Probe").With<TestProjectOnPlane>().At(Vector3(0.0f, 2.0f, 0.0f)).Object();
        // A quarter turn about x points the forward axis straight down, towards the floor.
        object.GetTransform().SetRotation(engine::quat::Euler(90.0f, 0.0f, 0.0f));
        probe = object.GetComponent<TestProjectOnPlane>();
        probe->characterUp = up;
        probe->velocityNormal = velocity;
        probe->groundNormal = ground;
        // Switched on last, after the rotation and the three axes are set, so the component does
        // not start with missing transforms.
        object.SetActive(true);
    }
    // Read it again after each step: the list holds the lines of the latest frame, as the drop
    // from three lines to one in the first test shows.
    const std::vector<engine::render::DebugLine>& Lines() {
        return engine::render::DebugLines::Of(h.app).Lines();
    }

    harness::GameHarness h;
    engine::Transform* up = nullptr;
    engine::Transform* velocity = nullptr;
    engine::Transform* ground = nullptr;
    TestProjectOnPlane* probe = nullptr;
};

// Positions get a small tolerance because a quarter turn computed in floats is not exact. Colours
// are constants and must match exactly.
void ExpectLine(const engine::render::DebugLine& line, Vector3 start, Vector3 end, engine::Color color) {
    EXPECT_NEAR(line.start.x, start.x, 1e-4f);
    EXPECT_NEAR(line.start.y, start.y, 1e-4f);
    EXPECT_NEAR(line.start.z, start.z, 1e-4f);
    EXPECT_NEAR(line.end.x, end.x, 1e-4f);
    EXPECT_NEAR(line.end.y, end.y, 1e-4f);
    EXPECT_NEAR(line.end.z, end.z, 1e-4f);
    EXPECT_EQ(line.color, color);
}

TEST(TestProjectOnPlane, DrawsTheRayToTheGroundItsNormalAndItsProjection) {
    ProjectionScene s;
    // With the cross off, the three lines below belong to the ray and its hit alone.
    s.probe->showCross = false;
    s.probe->showProjectionOnPlane = true;
    s.probe->raycastMult = 0.5f;
    s.probe->hitNormalMult = 0.1f;
    s.h.app.Step();
    ASSERT_EQ(s.Lines().size(), 3u);
    ExpectLine(s.Lines()[0], {0, 2, 0}, {0, 1, 0}, engine::color::Green);  // half the 2 m to the hit
    ExpectLine(s.Lines()[1], {0, 0, 0}, {0, 1, 0}, engine::color::Blue);   // 10 x 0.1 up from the hit
    // Straight down onto a level floor: the projection has no length.
    ExpectLine(s.Lines()[2], {0, 0, 0}, {0, 0, 0}, engine::color::Red);

    // Nothing within reach: the ray alone, its whole length.
    s.probe->rayLength = 1.0f;
    s.h.app.Step();
    ASSERT_EQ(s.Lines().size(), 1u);
    // The floor is 2 m away, so a 1 m ray misses it. The multiplier still applies: 1 x 0.5 = 0.5,
    // and the line ends at 2 - 0.5 = 1.5.
    ExpectLine(s.Lines()[0], {0, 2, 0}, {0, 1.5f, 0}, engine::color::Green);
}

TEST(TestProjectOnPlane, DrawsTheCrossOfTheCharactersAxes) {
    ProjectionScene s;
    // Neither display switch is set here, so the component's defaults decide. The five lines are
    // all part of the cross, and none of them points down along the ray.
    s.probe->rayLength = 1.0f;
    s.probe->crossRightMult = 2.0f;
    s.h.app.Step();
    // Forward velocity, level ground: right is velocity x up, the tangent runs along the velocity.
    ASSERT_EQ(s.Lines().size(), 5u);
    const Vector3 o(0.0f, 2.0f, 0.0f);
    ExpectLine(s.Lines()[0], o, o + Vector3(0, 0, 1), engine::color::Green);
    ExpectLine(s.Lines()[1], o, o + Vector3(0, 1, 0), engine::color::Blue);
    ExpectLine(s.Lines()[2], o, o + Vector3(0, 1, 0), engine::Color{1.0f, 0.0f, 1.0f, 1.0f});
    // Velocity (0,0,1) x up (0,1,0) is (-1,0,0), and the multiplier of 2 makes it (-2,0,0). The
    // tangent below keeps its length of 1, so the multiplier stretches this line alone.
    ExpectLine(s.Lines()[3], o, o + Vector3(-2, 0, 0), engine::Color{1.0f, 1.0f, 0.0f, 1.0f});
    ExpectLine(s.Lines()[4], o, o + Vector3(0, 0, 1), engine::color::Red);

    // An axis transform gone: nothing to draw from.
    s.probe->groundNormal = nullptr;
    // One missing axis out of three is enough to drop the whole cross, including the lines that do
    // not depend on it.
    s.h.app.Step();
    EXPECT_TRUE(s.Lines().empty());
}

TEST(BuildManager, OnlyF1ReturnsToTheFirstSceneOfTheBuild) {
    harness::GameHarness h;
    h.StartRoot();
    auto& db = engine::AssetDatabase::Current();
    db.LoadSceneNow("scenes/Debug");
    auto& keys = engine::input::InputSystem::Of(h.app).GetKeyboard();
    // Each key is held for one frame and released for another, so the next one starts with nothing
    // pressed.
    for (Key key : {Key::F2, Key::Escape}) {
        keys.Press(key);
        h.app.Step();
        keys.Release(key);
        h.app.Step();
    }
    EXPECT_EQ(h.ActiveSceneName(), "Debug");
    // Not released again in this test, so the key stays down while the bootstrap runs on to the
    // menu.
    keys.Press(Key::F1);
    h.app.Step();
    EXPECT_EQ(h.ActiveSceneName(), "Bootstrap");
    // Held on, it loads nothing more; the bootstrap goes on to the menu as at start-up.
    EXPECT_TRUE(h.app.StepUntil([&] { return h.ActiveSceneName() == "Menu"; }, 120));
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
