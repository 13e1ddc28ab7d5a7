#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FakeSeeker.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Colliders.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/GameObject.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/ai/AICharacterInputs.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/motor/IStateHandler.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/units/UnitRegisters.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIConditionsFactory.h"
#include "game/gameplay/ai/AIContext.h"
#include "game/gameplay/ai/AISeekerAdapter.h"
#include "harness/UnitWorld.h"

namespace ai_test {

// Records what the agent hands the body; the body itself stands still.
struct RecordingHandler final : game::IStateHandler {
    float GetMaxSpeed() override { return 10.0f; }
    void AddVelocity(const engine::Vector3&) override {}
    void SetInputs(game::IStateInput& inputs) override {
        ++inputsCount;
        last = static_cast<game::AICharacterInputs&>(inputs).MovingData;
        sprint = inputs.SprintHeld();
    }
    void UpdatePlayerViewRotation(const engine::Vector3&) override {}
    void BeforeCharacterUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    void UpdateRotation(engine::Quaternion&, float) override {}
    // Walks along the move input at `speed` (0: the body stands, wherever the test puts it).
    void UpdateVelocity(engine::Vector3& velocity, float) override { velocity = last.MoveVector * speed; }
    void OnMovementHit(engine::physics::Collider&, const engine::Vector3&, const engine::Vector3&,
                       engine::motor::HitStabilityReport&) override {}

    int inputsCount = 0;
    game::MovingData last;
    bool sprint = false;
    float speed = 0.0f;
};

// A monster body made of its parts: a motor that the test places, a recording controller, a
// scripted path requester and the animator driver without an animation controller.
struct Monster {
    game::UnitView* view = nullptr;
    engine::motor::CharacterMotor* motor = nullptr;
    engine::RoutineHost* host = nullptr;
    RecordingHandler handler;
    game::ControllerEvents events;
    std::unique_ptr<game::CharacterCasts> casts;
    std::unique_ptr<game::CharacterController> controller;
    std::unique_ptr<game::AICharacterAnimator> animator;
    std::shared_ptr<FakeSeeker> seeker = std::make_shared<FakeSeeker>();
    // Set when the monster walks on the navigation layer instead of the scripted requester.
    engine::nav::Seeker* navSeeker = nullptr;
    std::shared_ptr<game::MonsterPresenter> presenter;
    std::shared_ptr<game::AIAgent> agent;

    void Place(const engine::Vector3& position) { motor->SetPosition(position); }
    game::AIAgent& Agent() { return *agent; }
};

inline engine::Vector3 At(float x, float z) { return engine::Vector3{x, 0.0f, z}; }

// `distance` ahead of the origin, turned `degrees` from forward (+z) towards +x.
inline engine::Vector3 AtAngle(float distance, float degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    return engine::Vector3{static_cast<float>(distance * std::sin(radians)), 0.0f,
                           static_cast<float>(distance * std::cos(radians))};
}

struct AIWorld : harness::UnitWorld {
    AIWorld() {
        data = std::make_shared<game::AIAgentData>();
        // Stands where it was built, unless a test wants it to wander, and never reacts to a
        // player it merely sees (it never flees, and attacks only what hurt it).
        data->wanderType = game::WanderType::Stationary;
        data->confidence = game::ConfidenceType::Foolhardy;
        data->behaviour = game::BehaviourType::Passive;
        controllerData = std::make_shared<game::CharacterControllerData>();
        // Past the first second, so that rates counted from 0 have passed.
        Frame(90);
    }

    // An attack of `seconds` with a clip of speed 1.
    static engine::AssetRef<game::AIAttackItem> Attack(float seconds) {
        auto clip = std::make_shared<game::AIAnimationData>();
        clip->duration = seconds;
        auto item = std::make_shared<game::AIAttackItem>();
        item->clip.asset = clip;
        engine::AssetRef<game::AIAttackItem> ref;
        ref.asset = item;
        return ref;
    }
    static engine::AssetRef<game::AIAnimationData> Clip(float seconds) {
        engine::AssetRef<game::AIAnimationData> ref;
        ref.asset = std::make_shared<game::AIAnimationData>();
        ref.asset->duration = seconds;
        return ref;
    }

    game::UnitView& AddPlayer(const engine::Vector3& position, const std::string& name = "Player") {
        game::UnitView& view = SpawnPlayer(name);
        view.GetTransform().SetPosition(position);
        Frame();
        players.TryAdd(&view, service->GetPlayers()->GetPresenter(view));
        return view;
    }

    // Built once its unit is registered, like the AI system builds it.
    Monster& AddMonster(const engine::Vector3& position = At(0.0f, 0.0f), const std::string& name = "Monster",
                        bool navigation = false) {
        auto monster = std::make_unique<Monster>();
        game::UnitView& view = Spawn(Data("monster", game::CategoryFlag::Monster), name);
        engine::GameObject& object = view.GetGameObject();
        object.GetTransform().SetPosition(position);
        monster->view = &view;
        monster->motor = &object.AddComponent<engine::motor::CharacterMotor>();
        if (navigation)
            monster->host = monster->navSeeker = &object.AddComponent<engine::nav::Seeker>();
        else
            monster->host = &object.AddComponent<engine::RoutineHost>();
        Frame();
        monster->casts = std::make_unique<game::CharacterCasts>(*monster->motor, *controllerData);
        monster->casts->DisableOverlapProcessing();
        monster->controller = std::make_unique<game::CharacterController>(monster->handler, monster->events,
                                                                          *monster->casts, *monster->motor);
        monster->animator = std::make_unique<game::AICharacterAnimator>(monster->events, nullptr, data.get());
        monster->presenter = service->GetMonsters()->GetPresenter(view);
        Build(*monster);
        monsters.push_back(std::move(monster));
        return *monsters.back();
    }

    void Build(Monster& monster) {
        game::AIAgentBody body;
        body.data = data;
        body.controller = monster.controller.get();
        if (monster.navSeeker)
            body.seeker = std::make_shared<game::AISeekerAdapter>(*monster.navSeeker);
        else
            body.seeker = monster.seeker;
        body.routineHost = monster.host;
        body.animator = monster.animator.get();
        monster.agent = std::make_shared<game::AIAgent>(monster.presenter, context, factory,
                                                        service->GetInteractables(), std::move(body));
    }

    // One frame, then the agents, as the AI system runs them in the tick phase.
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            for (auto& monster : monsters) monster->agent->Execute();
        }
    }

    game::AIContext::Players players;
    game::AIContext context{players};
    game::AIConditionsFactory factory;
    std::shared_ptr<game::AIAgentData> data;
    std::shared_ptr<game::CharacterControllerData> controllerData;
    std::vector<std::unique_ptr<Monster>> monsters;
};

}  // namespace ai_test
