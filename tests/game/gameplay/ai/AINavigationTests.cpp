/*
 * Runs agents against a real navmesh instead of the scripted seeker. NavWorld builds the mesh from
 * one floor and then adds the monster; the tests order a follow or a flight, run frames, and read
 * the follow action's path and the last input the body was handed. The handler's speed stays 0, so
 * the monster remains at the centre and only its inputs show that it wants to move.
 */
#include <gtest/gtest.h>

#include "AIWorld.h"
#include "engine/nav/NavMeshService.h"
#include "engine/physics/Colliders.h"
#include "game/gameplay/ai/FleeAction.h"
#include "game/gameplay/ai/FollowAction.h"

namespace {

using ai_test::AIWorld;
using ai_test::At;

constexpr int32_t kFloorLayer = 8;

// A 40 x 40 m floor with its navmesh, and a monster at its centre walking on the navigation
// layer.
struct NavWorld {
    NavWorld() {
        engine::GameObject& floor = engine::GameObject::Create("Floor");
        floor.SetLayer(kFloorLayer);
        // Half of the 0.2 m thickness below zero puts the top of the floor at y = 0, the height of
        // the points that At makes.
        floor.GetTransform().SetPosition(engine::Vector3{0.0f, -0.1f, 0.0f});
        floor.AddComponent<engine::physics::BoxCollider>().SetSize(engine::Vector3{40.0f, 0.2f, 40.0f});
        w.Frame();
        engine::nav::NavMeshSettings settings;
        settings.walkableLayers = engine::physics::LayerBit(kFloorLayer);
        built = engine::nav::NavMeshService::Of(w.app).Build(*w.scene, settings);
        monster = &w.AddMonster(At(0.0f, 0.0f), "Monster", /*navigation=*/true);
    }
    AIWorld w;
    bool built = false;
    ai_test::Monster* monster = nullptr;
};

TEST(AIAgentNavigation, PathsArriveOnTheFrameAfterTheirRequest) {
    NavWorld n;
    ASSERT_TRUE(n.built);
    auto& follow = n.monster->Agent().GetFollowAction();
    n.monster->Agent().Follow(At(0.0f, 10.0f));
    // Run steps the frame before the agents, so the request leaves at the end of this call and the
    // next frame is the first that can answer it.
    n.w.Run();
    EXPECT_FALSE(n.monster->navSeeker->IsDone()) << "asked for in this frame";
    EXPECT_EQ(follow.GetPath(), nullptr);
    const int inputs = n.monster->handler.inputsCount;
    n.w.Run();
    ASSERT_NE(follow.GetPath(), nullptr);
    EXPECT_GT(n.monster->handler.inputsCount, inputs);
    EXPECT_GT(n.monster->handler.last.MoveVector.z, 0.9f);
    EXPECT_NEAR(follow.GetPath()->GetPoints().back().z, 10.0f, 0.5f);
}

TEST(AIAgentNavigation, AFlightWalksAPathThatEndsFartherFromTheThreat) {
    NavWorld n;
    ASSERT_TRUE(n.built);
    n.monster->Agent().Flee(At(0.0f, 3.0f), 30.0f);
    n.w.Run(3);
    const game::AIPath* path = n.monster->Agent().GetFollowAction().GetPath();
    ASSERT_NE(path, nullptr);
    ASSERT_FALSE(path->HasError());
    const engine::Vector3 end = path->GetPoints().back();
    // The monster starts 3 m from the threat, so the path has to gain more than 5 m.
    EXPECT_GT(engine::vec::Distance(end, At(0.0f, 3.0f)), 3.0f + 5.0f);
    EXPECT_GT(engine::vec::Magnitude(n.monster->handler.last.MoveVector), 0.9f) << "it is on its way";
}

TEST(AIAgentNavigation, WithoutAMeshRequestsFailAndTheMonsterStands) {
    AIWorld w;
    auto& monster = w.AddMonster(At(0.0f, 0.0f), "Monster", /*navigation=*/true);
    monster.Agent().Follow(At(0.0f, 10.0f));
    // One run more than a path needs when there is a mesh. A failed request leaves no path, and
    // the follow does not count as finished.
    w.Run(3);
    EXPECT_EQ(monster.Agent().GetFollowAction().GetPath(), nullptr);
    EXPECT_FALSE(monster.Agent().GetFollowAction().IsFinished());
}

}  // namespace
