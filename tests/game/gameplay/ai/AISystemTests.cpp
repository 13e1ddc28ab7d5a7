/*
 * Checks how the AI system gives registered monsters their agents and routes, pauses them and
 * drops them again. A test first sets up monsters and routes through SystemWorld and then calls
 * Start, because the system makes agents for the units it finds when it is constructed. These
 * agents are separate from the ones AIWorld builds for the same monsters, so the tests step Frame
 * and Tick; Run would drive the world's own agents into the same handlers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AIWorld.h"
#include "game/characters/ai/AICharacterView.h"
#include "game/characters/ai/IAICharacter.h"
#include "game/characters/ai/IAICharacterFactory.h"
#include "game/gameplay/ai/AISystem.h"
#include "game/gameplay/ai/AIWaypointsView.h"
#include "game/gameplay/ai/WanderAction.h"

namespace {

using ai_test::AIWorld;
using ai_test::At;

// Hands each body the parts of the test's monster whose object it is on.
struct PartsFactory final : game::IAICharacterFactory {
    struct Character final : game::IAICharacter {
        // Borrows the parts by reference. The world owns each monster through a unique_ptr, so its
        // address holds when more are added, and there is nothing to release in Dispose.
        explicit Character(ai_test::Monster& monster) : monster(monster) {}
        game::CharacterController& GetController() override { return *monster.controller; }
        game::AICharacterAnimator& GetAnimator() override { return *monster.animator; }
        void Dispose() override {}
        ai_test::Monster& monster;
    };
    // Ignores the view it is given and wraps whichever monster was set last, so next has to be set
    // before each body is constructed.
    std::unique_ptr<game::IAICharacter> Create(game::AICharacterView&) override {
        return std::make_unique<Character>(*next);
    }
    ai_test::Monster* next = nullptr;
};

// The AI system over the world's unit service, with monsters whose bodies are made of the
// test's parts and a scene view listing their routes.
struct SystemWorld {
    SystemWorld() {
        auto& object = engine::GameObject::Create("AI");
        view = &object.AddComponent<game::AISystemView>();
    }

    // A monster with its AICharacterView constructed, ready for the system to find.
    ai_test::Monster& Monster(const engine::Vector3& position, const char* name) {
        ai_test::Monster& monster = w.AddMonster(position, name);
        auto& body = monster.view->GetGameObject().AddComponent<game::AICharacterView>();
        // The data and the factory's next monster have to be in place before Construct, which is
        // handed the factory.
        body.aiAgentData.asset = w.data;
        factory.next = &monster;
        body.Construct(factory);
        return monster;
    }

    game::AIWaypointsView& Route(game::UnitView& unit, std::initializer_list<engine::Vector3> points) {
        auto& object = engine::GameObject::Create("Route");
        object.GetTransform().SetParent(&view->GetTransform(), false);
        auto& route = object.AddComponent<game::AIWaypointsView>();
        route.unit = &unit;
        for (const engine::Vector3& point : points) {
            auto& marker = engine::GameObject::Create("Point");
            // The marker has no parent, so the point is a world position wherever the route's
            // object is.
            marker.GetTransform().SetPosition(point);
            route.waypoints.emplace_back(&marker.GetTransform());
        }
        view->waypoints.emplace_back(&route);
        return route;
    }

    std::unique_ptr<game::AISystem> Start() {
        // The view's shared_from_this supplies the ownership and the raw pointer the type, so the
        // system shares the component instead of owning a second copy.
        return std::make_unique<game::AISystem>(
            std::shared_ptr<game::AISystemView>(view->shared_from_this(), view), w.service,
            std::make_shared<game::AIConditionsFactory>(), nullptr);
    }

    AIWorld w;
    PartsFactory factory;
    game::AISystemView* view = nullptr;
};

TEST(AISystem, GivesEachMonsterOneAgentWithItsRouteCopiedOnce) {
    SystemWorld s;
    // Set before Start, as the reset that picks the first destination happens while the system is
    // constructed.
    s.w.data->wanderType = game::WanderType::Waypoints;
    ai_test::Monster& walker = s.Monster(At(0, 0), "Walker");
    ai_test::Monster& idler = s.Monster(At(5, 0), "Idler");
    game::AIWaypointsView& route = s.Route(*walker.view, {At(0, 10), At(10, 10)});
    auto system = s.Start();
    ASSERT_EQ(system->AgentCount(), 2u);
    EXPECT_EQ(system->GetWaypointsView(*idler.view), nullptr);
    game::AIAgent* agent = system->GetAgent(*walker.view);
    ASSERT_NE(agent, nullptr);
    ASSERT_EQ(agent->GetWaypoints().size(), 2u);
    EXPECT_EQ(agent->GetWanderAction().GetDestination(), At(0, 10)) << "the reset put it on its route";
    EXPECT_EQ(system->GetAgent(*idler.view)->GetWaypoints().size(), 0u);

    // Registered again: still one agent. A route point moved later leaves the route as it was.
    system->OnUnitRegistered(*walker.view, walker.presenter);
    EXPECT_EQ(system->AgentCount(), 2u);
    EXPECT_EQ(system->GetAgent(*walker.view), agent);
    route.waypoints[0]->SetPosition(At(-50, -50));
    EXPECT_EQ(agent->GetWaypoints()[0], At(0, 10));

    // A monster that leaves takes its agent; one without an agent changes nothing.
    engine::Object::Destroy(&idler.view->GetGameObject());
    // The test does not notify the system here: the destroyed unit leaves the unit service, and
    // its agent goes with it.
    s.w.Frame();
    EXPECT_EQ(system->AgentCount(), 1u);
    system->OnUnitUnregistered(*idler.view, idler.presenter);
    EXPECT_EQ(system->AgentCount(), 1u);
    system->Dispose();
}

TEST(AISystem, APauseHandsEveryBodyAStopOnceAndRunsNoAgentUntilTheResume) {
    SystemWorld s;
    ai_test::Monster& monster = s.Monster(At(0, 0), "Monster");
    auto system = s.Start();
    game::AIAgent& agent = *system->GetAgent(*monster.view);
    // A stationary monster is given a turn to make, so that the first tick hands its body an input
    // and the counts below have a baseline above 0.
    agent.ResumeRotation();
    agent.RotateTowards(At(0, 10), 0.0f);
    system->Tick();
    const int inputs = monster.handler.inputsCount;
    ASSERT_GT(inputs, 0);

    system->OnMissionMissionPause();
    EXPECT_EQ(monster.handler.inputsCount, inputs + 1);
    EXPECT_EQ(monster.handler.last.MoveVector, engine::vec::Zero);
    for (int i = 0; i < 10; ++i) {
        // Frame and not Run: the world's own agent for this monster knows nothing of the pause and
        // would add inputs to the count.
        s.w.Frame();
        system->Tick();
    }
    EXPECT_EQ(monster.handler.inputsCount, inputs + 1);
    system->OnMissionMissionResume();
    system->Tick();
    // The baseline, plus the one stop at the pause, plus the first tick after the resume. The ten
    // ticks in between added nothing.
    EXPECT_EQ(monster.handler.inputsCount, inputs + 2);
    system->Dispose();
}

TEST(AISystem, AMonsterWithoutABodyIsLoggedAndLeftWithoutAnAgent) {
    SystemWorld s;
    // Spawned as a plain unit of the monster category, without an AICharacterView, so the system
    // finds it registered but has no body to build an agent on.
    s.w.Spawn(s.w.Data("monster", game::CategoryFlag::Monster), "Bodiless");
    s.w.Frame();
    auto system = s.Start();
    EXPECT_EQ(system->AgentCount(), 0u);
    EXPECT_TRUE(s.w.log->Contains("[AISystem] Creating the agent of 'Bodiless'"));
    system->Dispose();
}

}  // namespace
