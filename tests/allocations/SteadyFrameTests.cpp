/*
 * Measures heap allocations per frame in worlds of growing size: bare components and routines, the
 * input stack, physics characters, path seekers and finally the whole game program. A test hands
 * one frame as a closure to SteadyAllocations, which runs it 30 times uncounted and 300 times
 * counted, and expects zero. Plain counters in the helper types and log checks then show that the
 * world was really at work, because an idle world would also allocate nothing. Those counters run
 * through the warm-up too, so expected totals are based on 330 frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "GameRunner.h"
#include "allocations/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Event.h"
#include "engine/input/InputSystem.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/motor/PlatformMover.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/Seeker.h"
#include "engine/routines/Routine.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/Analytics.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/motor/AbstractCharacterType.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/IStateInput.h"
#include "game/characters/motor/MovableLooker.h"
#include "game/characters/motor/PlayerStateTransitions.h"
#include "game/characters/motor/StateMachine.h"
#include "game/characters/motor/SwimmingState.h"
#include "game/core/scenes/SceneService.h"
#include "harness/GameHarness.h"
#include "harness/PhysicsScene.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

// A running game repeats one frame over and over; that frame allocates nothing, so frame time
// stays flat and the heap does not churn. Each test builds a world, steps it past its first
// frames (every Start run, every routine parked in its wait, every buffer grown) and then counts
// the allocations made through new over many frames: there must be none.

namespace {

constexpr int64_t kWarmUpFrames = 30;
constexpr int64_t kMeasuredFrames = 300;

// The callable is taken by value, but the closures passed in capture by reference, so the copy
// still advances the caller's counters and the test can read them afterwards.
template <class StepFrame>
uint64_t SteadyAllocations(StepFrame step) {
    for (int64_t i = 0; i < kWarmUpFrames; ++i) step();
    // The counter counts every thread: work that start-up left on a worker (the analytics
    // dependency check, which completes whenever its thread runs) is part of the warm-up.
    engine::sdk::AnalyticsSdk::Of(engine::Application::Require()).WaitForDependencyChecks();
    // The frame loop is all that runs inside the counted region. Expectations and their messages
    // stay outside, as building strings there would add allocations that no frame made.
    return allocations::AllocationCounter::During([&] {
        for (int64_t i = 0; i < kMeasuredFrames; ++i) step();
    });
}

// The event is raised with the value 1, so the sum in hits is also the number of raises.
struct Listener {
    int64_t hits = 0;
    void OnValue(int value) { hits += value; }
};

// Runs every per-frame callback and raises an event to member and lambda handlers.
class Ticker : public engine::Component {
public:
    // Not owned, and Update dereferences it without a check, so it has to be set before the first
    // step.
    engine::Event<int>* event = nullptr;
    int64_t fixedUpdates = 0;
    int64_t lateUpdates = 0;

protected:
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { event->Raise(1); }
    void LateUpdate() override { ++lateUpdates; }
};

// Posts one continuation a frame, as a finished piece of asynchronous work would.
class Poster : public engine::Component {
public:
    // Compared exactly with the 330 frames stepped. A continuation that ran one frame after its
    // Update would leave this at 329, so the test also pins that posted work runs within the same
    // Step.
    int64_t ran = 0;

protected:
    void Update() override {
        GetApplication().Dispatcher().Post([this] { ++ran; });
    }
};

// The loop never ends, so the coroutine is created once during set-up and the measured frames see
// nothing but its suspends and resumes. The counter belongs to the test and must outlive the
// routine.
engine::Routine EveryFrame(int64_t* resumes) {
    for (;;) {
        co_await engine::NextFrame();
        ++*resumes;
    }
}

// Goes through four kinds of wait in turn, so the counted frames include parking and resuming in
// each of them.
engine::Routine EveryWait(int64_t* resumes) {
    // The predicate looks at a total shared by all 40 routines, not at this routine's own
    // progress: at 8 it stays parked, at 9 it goes on, whoever added the last one.
    auto odd = [resumes] { return *resumes % 2 == 1; };
    for (;;) {
        co_await engine::WaitForSeconds(0.05f);
        co_await engine::WaitForSecondsRealtime(0.05f);
        co_await engine::WaitForEndOfFrame();
        ++*resumes;
        co_await engine::WaitUntil(odd);
        ++*resumes;
    }
}

TEST(SteadyFrame, ComponentsRoutinesAndEventsAllocateNothing) {
    harness::TestApp t;
    engine::SceneManager::Current().CreateScene("Steady");
    engine::Event<int> event;
    Listener listener;
    event.Subscribe(&listener, &Listener::OnValue);
    int64_t lambdaHits = 0;
    const engine::Subscription lambda = event.Connect([&lambdaHits](int value) { lambdaHits += value; });
    int64_t resumes = 0;
    Ticker* ticker = nullptr;
    for (int i = 0; i < 20; ++i) {
        auto& object = engine::GameObject::Create("Ticker");
        // Overwritten on each pass, so after the loop it points at the twentieth ticker, whose
        // counts stand for the others below.
        ticker = &object.AddComponent<Ticker>();
        ticker->event = &event;
        auto& host = object.AddComponent<engine::RoutineHost>();
        host.StartRoutine(EveryFrame(&resumes));
        host.StartRoutine(EveryWait(&resumes));
    }

    // Twenty tickers raise the event once a frame, which makes 20 * 330 = 6600 hits in the check
    // that follows.
    EXPECT_EQ(SteadyAllocations([&] { t.app.Step(); }), 0u);
    // The frames really ran what they were meant to.
    EXPECT_EQ(listener.hits, 20 * (kWarmUpFrames + kMeasuredFrames));
    EXPECT_EQ(lambdaHits, listener.hits);
    EXPECT_GT(ticker->fixedUpdates, 0);
    EXPECT_EQ(ticker->lateUpdates, kWarmUpFrames + kMeasuredFrames);
    // The twenty EveryFrame routines add at most one each per frame, 6600 together. A larger total
    // is possible only if EveryWait routines got through their waits as well.
    EXPECT_GT(resumes, 20 * (kWarmUpFrames + kMeasuredFrames));
    EXPECT_TRUE(t.log->Entries().empty());
}

TEST(SteadyFrame, AFrameRunningAPostedContinuationAllocatesNothing) {
    harness::TestApp t;
    engine::SceneManager::Current().CreateScene("Steady");
    auto& poster = engine::GameObject::Create("Poster").AddComponent<Poster>();

    EXPECT_EQ(SteadyAllocations([&] { t.app.Step(); }), 0u);
    EXPECT_EQ(poster.ran, kWarmUpFrames + kMeasuredFrames);
}

TEST(SteadyFrame, TheRootScopeOnTheMenuAllocatesNothing) {
    harness::GameHarness h;
    h.StartRoot();
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Bootstrap");
    auto scenes = h.Resolve<game::SceneService>();
    // Waits for both conditions, since the scene's name alone does not tell that no scene scope is
    // current. The 300 steps bound the wait, so a start-up that hangs fails here and is not
    // measured.
    ASSERT_TRUE(h.app.StepUntil(
        [&] { return h.ActiveSceneName() == "Menu" && scenes->CurrentScope() == nullptr; }, 300));

    EXPECT_EQ(SteadyAllocations([&] { h.app.Step(); }), 0u);
    EXPECT_EQ(h.ActiveSceneName(), "Menu");
    // Counts errors alone, so ordinary log lines from start-up do not fail the test.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

// What the player control will do every frame: read the move, the buttons and the look drag,
// while a finger drags on the right half of the screen and a key goes down and up.
TEST(SteadyFrame, ReadingTheGamesInputWhilePlayingAllocatesNothing) {
    harness::GameHarness h;
    h.StartRoot();
    auto master = h.Resolve<game::InputMaster>();
    master->EnablePlayer();
    auto& input = engine::input::InputSystem::Of(h.app);
    // W is never released, which is why the move direction is still exactly (0, 1) at the end.
    input.GetKeyboard().Press(engine::input::Key::W);
    input.GetTouchscreen().BeginTouch(1, {1500.0f, 500.0f});
    int64_t frame = 0;
    engine::Vector2 look{0.0f, 0.0f};
    int64_t jumps = 0;
    const auto play = [&] {
        ++frame;
        // The finger creeps right by one pixel a frame and jumps back every 50 frames. After 330
        // frames it is at 1530, 30 pixels from its start; a run of a multiple of 50 would bring it
        // back to 1500 and the summed drag could cancel out.
        input.GetTouchscreen().MoveTouch(1, {1500.0f + static_cast<float>(frame % 50), 500.0f});
        // Input is changed before Step and read after it. Space goes down on even frames and up on
        // odd ones, so the button is down on frames 2, 4 and so on to 330: 165 times, half of the
        // frames.
        if (frame % 2 == 0)
            input.GetKeyboard().Press(engine::input::Key::Space);
        else
            input.GetKeyboard().Release(engine::input::Key::Space);
        h.app.Step();
        look += master->LookDelta();
        jumps += game::InputMaster::IsButtonDown(master->JumpButton()) ? 1 : 0;
    };

    EXPECT_EQ(SteadyAllocations(play), 0u);
    EXPECT_EQ(master->MoveDirection(), engine::Vector2(0.0f, 1.0f));
    EXPECT_EQ(jumps, (kWarmUpFrames + kMeasuredFrames) / 2);
    EXPECT_NE(look.x, 0.0f);
}

TEST(SteadyFrame, TheGameProgramOnTheMenuAllocatesNothing) {
    // Declared before the runner, so it is destroyed after it and the directory is still there
    // while the runner shuts down.
    harness::TempDirectory data("steady-frame");
    app::RunnerOptions options;
    options.dataDirectory = data.Path();
    options.assetsDirectory = harness::AssetsDirectory();
    std::ostringstream out;
    app::GameRunner runner(options, out);
    ASSERT_TRUE(runner.Start()) << out.str();
    // Copying the whole text out of the stream allocates, so this is asked only before and never
    // during the counted frames.
    auto menuShown = [&] { return out.str().find("active scene: Menu") != std::string::npos; };
    for (int i = 0; i < 300 && !menuShown(); ++i) runner.Frame();
    ASSERT_TRUE(menuShown()) << out.str();

    // The program's frame is the application's step and the runner's own report of it.
    EXPECT_EQ(SteadyAllocations([&] { runner.Frame(); }), 0u) << out.str();
    // A program that had ended during the run would prove little with its zero, so it must still
    // be going; Finish then has to report exit code 0.
    EXPECT_FALSE(runner.IsOver());
    EXPECT_EQ(runner.Finish(), 0);
}

// A body walking in circles: its input turns a little every frame.
struct CircleInput final : game::IStateInput {
    // In radians. An angle of 0 heads along +x and a quarter turn along +z.
    float angle = 0.0f;
    bool Interact() const override { return false; }
    bool JumpDown() const override { return false; }
    bool JumpHeld() const override { return false; }
    bool CrouchDown() const override { return false; }
    bool CrouchUp() const override { return false; }
    bool CrouchHeld() const override { return false; }
    bool SprintHeld() const override { return false; }
    // The heading has length 1 at any angle and no vertical part, so the body asks for a constant
    // pace on level ground. The up vector is ignored.
    game::MovingData CalculateGroundedVectors(const engine::Vector3&) const override {
        const engine::Vector3 heading{std::cos(angle), 0.0f, std::sin(angle)};
        return {heading, heading};
    }
    game::MovingData CalculateUngroundedVectors(const engine::Vector3& up) const override {
        return CalculateGroundedVectors(up);
    }
    float CalculateLadderAxis(const engine::Vector3&) const override { return 0.0f; }
};

// One complete character without the game around it. Members are built in the order they are
// declared and later ones hold on to earlier ones, so motor and casts must stay ahead of type, and
// type ahead of controller.
struct WalkingBody {
    // The states need the machine as their context and the machine needs a state to start in. The
    // cycle is broken by building the states first, then the machine on standing, and handing the
    // context over in the constructor's body.
    struct Type final : game::AbstractCharacterType {
        Type(engine::motor::CharacterMotor& motor, game::CharacterCasts& casts,
             const game::CharacterControllerData& data, engine::Transform& root)
            : looker(root, motor, data),
              standing(motor, looker, data, casts),
              swimming(motor, looker, data, casts, root),
              machine(standing) {
            StateMachine = &machine;
            standing.SetContext(machine);
            swimming.SetContext(machine);
            // Comes last because the transitions link two states that must both exist by then.
            game::InstallPlayerStateTransitions(standing, swimming);
        }
        // The states are given the looker and the machine is given standing, so this order of
        // declaration is also the order construction depends on.
        game::MovableLooker looker;
        game::DefaultState standing;
        game::SwimmingState swimming;
        game::StateMachine machine;
    };

    WalkingBody(const engine::Vector3& at, const game::CharacterControllerData& data, float phase)
        : motor(harness::Object("Body", at).AddComponent<engine::motor::CharacterMotor>()),
          casts(motor, data),
          type(motor, casts, data, motor.GetTransform()),
          controller(type, events, casts, motor) {
        input.angle = phase;
    }
    // Hands in the input for the coming step, so it is called before Step. 330 frames turn the
    // heading by 6.6 radians, a little more than one full circle.
    void Frame() {
        input.angle += 0.02f;
        controller.SetInputs(input);
    }

    // A reference to the component on the body's game object; this struct does not own it.
    engine::motor::CharacterMotor& motor;
    game::ControllerEvents events;
    game::CharacterCasts casts;
    Type type;
    game::CharacterController controller;
    CircleInput input;
};

struct Conveyor final : engine::motor::IPlatformController {
    float time = 0.0f;
    // Swings the goal's x between 9 and 15 around 12. The other coordinates and the rotation keep
    // the values they came in with.
    void UpdateMovement(engine::Vector3& goal, engine::Quaternion&, float deltaTime) override {
        time += deltaTime;
        goal.x = 12.0f + 3.0f * std::sin(time);
    }
};

TEST(SteadyFrame, CharactersWalkingThroughTriggersWaterAndAPlatformAllocateNothing) {
    harness::PhysicsApp t;
    harness::Floor();
    for (int i = 0; i < 6; ++i) harness::Box("Pillar", {i * 3.0f - 8.0f, 1.5f, 4.0f}, {1.0f, 3.0f, 1.0f});
    harness::Box("Step", {0.0f, 0.15f, -4.0f}, {3.0f, 0.3f, 3.0f});
    // The layer numbers 5 here and 4 for the water must match the masks set in data below, or the
    // characters would not notice these boxes.
    harness::Box("Zone", {-4.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 3.0f}, 5, true);
    harness::Box("Water", {4.0f, 0.75f, 0.0f}, {3.0f, 1.5f, 3.0f}, 4, true);
    auto& platform = harness::Box("Platform", {12.0f, 0.25f, 0.0f}, {4.0f, 0.5f, 4.0f});
    Conveyor conveyor;
    platform.GetGameObject().AddComponent<engine::motor::PlatformMover>().SetController(&conveyor);
    game::CharacterControllerData data;
    data.waterLayer = engine::physics::LayerBit(4);
    // Water is in this mask as well as in its own, so it counts as a trigger besides being water.
    data.triggerLayer = engine::physics::LayerBit(4) | engine::physics::LayerBit(5);
    // The parts of a body refer to one another by address. Holding bodies through pointers lets
    // the vector grow without moving them.
    std::vector<std::unique_ptr<WalkingBody>> bodies;
    // Four bodies start at x = -4, -1, 2 and 5 with headings 1.5 radians apart, so they take
    // different ways. The fifth starts at x = 12, above the moving platform.
    for (int i = 0; i < 4; ++i)
        bodies.push_back(
            std::make_unique<WalkingBody>(engine::Vector3(i * 3.0f - 4.0f, 0.5f, 0.0f), data, i * 1.5f));
    bodies.push_back(std::make_unique<WalkingBody>(engine::Vector3(12.0f, 1.0f, 0.0f), data, 0.0f));
    int triggersSeen = 0;
    const auto frame = [&] {
        for (auto& body : bodies) {
            body->Frame();
            // Summed over bodies and frames: a body that stays in one trigger for ten frames adds
            // ten. The test needs no more than a sum above zero.
            triggersSeen += body->casts.TriggerCount();
        }
        t.app.Step();
    };

    EXPECT_EQ(SteadyAllocations(frame), 0u);
    EXPECT_GT(triggersSeen, 0) << "the walk took them through the triggers";
    EXPECT_TRUE(t.log->Entries().empty());
}

}  // namespace

// Asks its seeker for a new way every frame, in turn a walk across the rooms and a flee, and
// keeps each answer until the next one arrives, as a monster following a path does.
class PathAsker : public engine::Component {
public:
    // Must be set before Listen, which dereferences it.
    engine::nav::Seeker* seeker = nullptr;
    engine::Vector3 from{0.0f, 0.0f, 0.0f};
    int64_t answers = 0;
    int64_t errors = 0;

    void Listen() {
        _subscription = seeker->OnPathComplete.Connect([this](engine::nav::Path& path) {
            ++answers;
            if (path.HasError()) ++errors;
            // The new handle replaces the one before, so an asker holds at most one finished path.
            _held = path.Claim();
        });
    }

protected:
    void Update() override {
        engine::nav::NavMeshService& nav = engine::nav::NavMeshService::Of(*this);
        if (_flee) {
            // The second point lies 3 units away on the -x side. Spread and aim are set before
            // StartPath, while the request is still in the asker's hands.
            engine::nav::PathHandle flee = nav.CreateFleePath(from, {from.x - 3.0f, 0.0f, from.z}, 5000);
            flee->SetSpread(10000);
            flee->SetAimStrength(1.0f);
            seeker->StartPath(flee);
        } else {
            // The goal is the start mirrored through the origin: from (-8, -3) to (8, 3). The way
            // there crosses x = 0, where the two walls leave a gap from z = -1 to 1.
            seeker->StartPath(from, {-from.x, 0.0f, -from.z});
        }
        _flee = !_flee;
    }

private:
    engine::Subscription _subscription;
    engine::nav::PathHandle _held;
    bool _flee = false;
};

TEST(SteadyFrame, SeekersAskingForPathsEveryFrameAllocateNothing) {
    harness::PhysicsApp t;
    harness::Box("Rooms", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 8.0f}, 8);
    harness::Box("WallSouth", {0.0f, 1.5f, -2.5f}, {0.4f, 3.0f, 3.0f}, 9);
    harness::Box("WallNorth", {0.0f, 1.5f, 2.5f}, {0.4f, 3.0f, 3.0f}, 9);
    engine::nav::NavMeshSettings settings;
    settings.walkableLayers = engine::physics::LayerBit(8);
    settings.obstacleLayers = engine::physics::LayerBit(9);
    auto& nav = engine::nav::NavMeshService::Of(t.app);
    // The mesh is made from the active scene, so floor and walls must be in place before this
    // call.
    ASSERT_TRUE(nav.Build(*engine::SceneManager::Current().GetActiveScene(), settings));
    std::vector<PathAsker*> askers;
    for (int i = 0; i < 16; ++i) {
        auto& object = engine::GameObject::Create("Monster");
        auto* asker = &object.AddComponent<PathAsker>();
        asker->seeker = &object.AddComponent<engine::nav::Seeker>();
        // Sixteen starts in a grid: x from -8 to -3.5 in steps of 1.5, z from -3 to 3 in steps of
        // 2, all on one side of the walls.
        asker->from = {-8.0f + static_cast<float>(i % 4) * 1.5f, 0.0f,
                       -3.0f + static_cast<float>(i / 4) * 2.0f};
        asker->Listen();
        askers.push_back(asker);
    }
    EXPECT_EQ(SteadyAllocations([&] { t.app.Step(); }), 0u);
    for (const PathAsker* asker : askers) {
        // One request a frame would give 330 answers; 328 are enough, which leaves room for two
        // that have not arrived when the run stops.
        EXPECT_GE(asker->answers, kWarmUpFrames + kMeasuredFrames - 2);
        EXPECT_EQ(asker->errors, 0);
    }
    EXPECT_TRUE(t.log->Entries().size() == 1) << "only the build's line";
}

TEST(SteadyFrame, TheGameProgramInTheGameAllocatesNothing) {
    harness::TempDirectory data("steady-frame");
    app::RunnerOptions options;
    options.dataDirectory = data.Path();
    options.assetsDirectory = harness::AssetsDirectory();
    options.script = "scripts/PressPlay";
    std::ostringstream out;
    app::GameRunner runner(options, out);
    ASSERT_TRUE(runner.Start()) << out.str();
    // The runner's output is the test's view of progress: this line shows that the gameplay scope
    // has been built, which is later than the scene merely being asked for.
    auto gameShown = [&] {
        return out.str().find("scene scope: GameplayLifetimeScope built") != std::string::npos;
    };
    for (int i = 0; i < 600 && !gameShown(); ++i) runner.Frame();
    ASSERT_TRUE(gameShown()) << out.str();
    // Past the landing, the loot's spawn, the first footsteps and the monsters' first paths.
    for (int i = 0; i < 600; ++i) runner.Frame();

    // The game's frame, with the monsters walking their routes, opening doors and stepping on
    // surfaces; the runner's own log lines of those events are text written as they happen.
    engine::Application& app = runner.GetApplication();
    EXPECT_EQ(SteadyAllocations([&] { app.Step(); }), 0u) << out.str();
    EXPECT_FALSE(runner.IsOver());
}
