/*
 * Measures the frame cost of AI agents that steer real character controllers over a baked navmesh.
 * SetUp goes from floor to navmesh to units to agents, because each stage uses what the one before
 * it made. In a frame the application steps first and the agents execute after it; their move
 * input ends up in WalkingHandler, which turns it into the velocity of the body. The agents share
 * one settings object, one context and one conditions factory, so a change to any of these affects
 * all of them.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/ai/AICharacterInputs.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/motor/IStateHandler.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIConditionsFactory.h"
#include "game/gameplay/ai/AIContext.h"
#include "game/gameplay/ai/AISeekerAdapter.h"

namespace {

using engine::Vector3;

// Walks the body along the agent's move input on flat ground.
struct WalkingHandler final : game::IStateHandler {
    float GetMaxSpeed() override { return 4.0f; }
    void AddVelocity(const Vector3&) override {}
    void SetInputs(game::IStateInput& inputs) override {
        // The cast is unchecked and holds because the controllers here are driven by AI agents
        // alone. The vector is kept until the next inputs arrive, so a body goes on in its last
        // direction in between.
        move = static_cast<game::AICharacterInputs&>(inputs).MovingData.MoveVector;
    }
    void UpdatePlayerViewRotation(const Vector3&) override {}
    void BeforeCharacterUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    void UpdateRotation(engine::Quaternion&, float) override {}
    // Replaces the velocity outright, with no gravity or momentum. A move vector of length 1 gives
    // a speed of 3, below the maximum of 4 reported above.
    void UpdateVelocity(Vector3& velocity, float) override { velocity = move * 3.0f; }
    void OnMovementHit(engine::physics::Collider&, const Vector3&, const Vector3&,
                       engine::motor::HitStabilityReport&) override {}
    Vector3 move{0.0f, 0.0f, 0.0f};
};

// Everything one agent needs, in order of dependence: casts, controller and animator are built on
// the members before them, and the agent on those. Destruction runs the other way, so the agent
// goes first. The references between them need fixed addresses, which is why a Body is held by
// pointer and not stored in the vector itself.
struct Body {
    WalkingHandler handler;
    game::ControllerEvents events;
    std::unique_ptr<game::CharacterCasts> casts;
    std::unique_ptr<game::CharacterController> controller;
    std::unique_ptr<game::AICharacterAnimator> animator;
    std::shared_ptr<game::AIAgent> agent;
};

// N monsters on a 60 x 60 m navmesh, wandering round where they stand or, with a player among
// them, chasing it (a foolhardy aggressive kind attacks whatever it sees). One iteration is one
// frame with every agent run, as the AI system runs them in the tick phase.
class AILevel : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        engine::ApplicationSettings settings;
        _app = std::make_unique<engine::Application>(settings);
        _app->MakeCurrent();
        engine::Scene& scene = engine::SceneManager::Current().CreateScene("Bench");
        engine::GameObject& floor = engine::GameObject::Create("Floor");
        floor.SetLayer(8);
        // Half the thickness of 0.2 below zero, which puts the walking surface at y = 0, the
        // height at which monsters and player are placed.
        floor.GetTransform().SetPosition({0.0f, -0.1f, 0.0f});
        floor.AddComponent<engine::physics::BoxCollider>().SetSize({60.0f, 0.2f, 60.0f});
        _app->StepFrames(1);
        engine::nav::NavMeshSettings navSettings;
        // Layer 8 was given to the floor alone, so the monsters and the player created later don't
        // count as walkable ground.
        navSettings.walkableLayers = engine::physics::LayerBit(8);
        engine::nav::NavMeshService::Of(*_app).Build(scene, navSettings);

        _units = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            std::make_shared<game::PlayerStatsData>());
        _context = std::make_unique<game::AIContext>(_players);
        _data = std::make_shared<game::AIAgentData>();
        _data->wanderType = game::WanderType::AroundAgent;
        _data->wanderDistance = {2.0f, 8.0f};
        _data->wanderDelay = {0.5f, 1.0f};
        // The second benchmark argument picks the scene: 0 leaves the monsters passive with no
        // player, 1 makes them aggressive and adds one.
        const bool chasing = state.range(1) != 0;
        _data->confidence = game::ConfidenceType::Foolhardy;
        _data->behaviour = chasing ? game::BehaviourType::Aggressive : game::BehaviourType::Passive;
        _controllerData = std::make_shared<game::CharacterControllerData>();
        auto monsterData = std::make_shared<game::UnitData>();
        monsterData->typeId = "monster";
        monsterData->category = game::CategoryFlag::Monster;
        auto playerData = std::make_shared<game::UnitData>();
        playerData->typeId = "player";
        playerData->category = game::CategoryFlag::Player;

        if (chasing) {
            engine::GameObject& player = engine::GameObject::Create("Player");
            auto& view = player.AddComponent<game::UnitView>();
            view.data.asset = playerData;
            view.Construct(_units);
            _player = &player.GetTransform();
        }
        const int64_t count = state.range(0);
        std::vector<game::UnitView*> views;
        for (int64_t k = 0; k < count; ++k) {
            // Spreads the monsters round the centre on eight rings, from radius 4 to 21.5, inside
            // the floor's half width of 30. Monster 9, for example, stands on the second ring at
            // 6.5, turned by 2.399 radians from monster 8 on the first.
            const float angle = static_cast<float>(k) * 2.399f;
            const float radius = 4.0f + static_cast<float>(k % 8) * 2.5f;
            engine::GameObject& object = engine::GameObject::Create("Monster");
            object.GetTransform().SetPosition({std::cos(angle) * radius, 0.0f, std::sin(angle) * radius});
            auto& view = object.AddComponent<game::UnitView>();
            view.data.asset = monsterData;
            view.Construct(_units);
            object.AddComponent<engine::motor::CharacterMotor>();
            object.AddComponent<engine::nav::Seeker>();
            views.push_back(&view);
        }
        // The units get two frames before their presenters are looked up. That is why the views
        // are collected in one loop and the agents built in a second one.
        _app->StepFrames(2);
        if (chasing) {
            game::UnitView* view = _player->GetGameObject().GetComponent<game::UnitView>();
            _players.TryAdd(view, _units->GetPlayers()->GetPresenter(*view));
        }
        for (game::UnitView* view : views) {
            auto body = std::make_unique<Body>();
            auto& motor = *view->GetGameObject().GetComponent<engine::motor::CharacterMotor>();
            auto& seeker = *view->GetGameObject().GetComponent<engine::nav::Seeker>();
            body->casts = std::make_unique<game::CharacterCasts>(motor, *_controllerData);
            body->casts->DisableOverlapProcessing();
            body->controller =
                std::make_unique<game::CharacterController>(body->handler, body->events, *body->casts, motor);
            body->animator = std::make_unique<game::AICharacterAnimator>(body->events, nullptr, _data.get());
            game::AIAgentBody parts;
            // The data is shared between all agents, while controller, seeker and animator belong
            // to this body. The raw pointers stay valid because the Body and the scene outlive the
            // agent.
            parts.data = _data;
            parts.controller = body->controller.get();
            parts.seeker = std::make_shared<game::AISeekerAdapter>(seeker);
            // The seeker component serves twice: behind the adapter for paths, and as the host for
            // the agent's routines.
            parts.routineHost = &seeker;
            parts.animator = body->animator.get();
            body->agent =
                std::make_shared<game::AIAgent>(_units->GetMonsters()->GetPresenter(*view), *_context,
                                                _factory, _units->GetInteractables(), std::move(parts));
            _bodies.push_back(std::move(body));
        }
        // Warm up: paths pooled, wrappers made, the first destinations reached.
        for (int i = 0; i < 600; ++i) Frame();
    }

    // Agents refer to the context and to components in the scene, so they go first, then the
    // context, and the application last.
    void TearDown(benchmark::State&) override {
        _bodies.clear();
        _players.Clear();
        _context.reset();
        _app.reset();
    }

    void Frame() {
        if (_player) {
            // A step of 0.01 radians on a circle of radius 10 moves the player about 0.1 units per
            // frame. It is moved before Step, so the agents, which run afterwards, decide on this
            // frame's position.
            _phase += 0.01f;
            _player->SetPosition({std::cos(_phase) * 10.0f, 0.0f, std::sin(_phase) * 10.0f});
        }
        _app->Step();
        for (auto& body : _bodies) body->agent->Execute();
    }

    std::unique_ptr<engine::Application> _app;
    std::shared_ptr<game::UnitService> _units;
    game::AIContext::Players _players;
    std::unique_ptr<game::AIContext> _context;
    game::AIConditionsFactory _factory;
    std::shared_ptr<game::AIAgentData> _data;
    std::shared_ptr<game::CharacterControllerData> _controllerData;
    std::vector<std::unique_ptr<Body>> _bodies;
    engine::Transform* _player = nullptr;
    float _phase = 0.0f;
};

BENCHMARK_DEFINE_F(AILevel, Frame)(benchmark::State& state) {
    bench::AllocationScope allocations;
    for (auto _ : state) Frame();
    allocations.Report(state);
    state.counters["monsters"] = static_cast<double>(state.range(0));
    // The flags multiply the value by the iterations, divide by the time and invert the result,
    // which leaves seconds per monster per frame. With 16 monsters and a frame of 320 microseconds
    // it shows 20 microseconds.
    state.counters["per_monster"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_REGISTER_F(AILevel, Frame)
    ->ArgNames({"monsters", "chasing"})
    ->ArgsProduct({{1, 8, 16, 64}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
