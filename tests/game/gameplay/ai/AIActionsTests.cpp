/*
 * Drives a monster's follow, wander, flee and rotation actions and checks what they ask of the
 * pathfinder and hand to the body. A path request waits in the fake seeker as current until the
 * test answers it with Complete or CompleteStraight; the next Run turns the held path into the
 * move and look vectors kept in handler.last. A request therefore needs a Run before it can be
 * answered. At(x, z) is a point on the ground, the monster starts at the origin, and 60 frames
 * make a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AIWorld.h"
#include "engine/time/Time.h"
#include "game/gameplay/ai/FleeAction.h"
#include "game/gameplay/ai/FollowAction.h"
#include "game/gameplay/ai/RotationAction.h"
#include "game/gameplay/ai/Sources.h"
#include "game/gameplay/ai/WanderAction.h"

namespace {

using ai_test::AIWorld;
using ai_test::At;
using engine::Vector3;

// Compares each component on its own, so a failure names the axis. The reported line is in here,
// not in the calling test.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The target is 1 m away, already close enough, yet the first run only asks for a path. Arrival is
// judged once a path is held, so it takes the answer and one more run.
TEST(FollowAction, APointInsideTheStopDistanceFinishesOnTheFirstRunThatHoldsAPath) {
    AIWorld w;
    auto& monster = w.AddMonster();
    auto& follow = monster.Agent().GetFollowAction();
    monster.Agent().Follow(At(0.0f, 1.0f));
    w.Run();
    ASSERT_EQ(monster.seeker->started.size(), 1u);
    EXPECT_FALSE(follow.IsFinished()) << "no path held yet";
    monster.seeker->CompleteStraight();
    w.Run();
    EXPECT_TRUE(follow.IsFinished());
    EXPECT_EQ(monster.handler.last.MoveVector, engine::vec::Zero);
    ExpectNear(monster.handler.last.LookVector, Vector3{0.0f, 0.0f, 1.0f});
}

// The monster joins at the last of the leading points within reach, which skips points it would
// otherwise turn back for. Points at 0.5 and 1.5 m are near and 3 m is not, so index 1 is joined.
// With every point near, the index stops at the last one.
TEST(FollowAction, ANewPathIsJoinedAtItsLastPointWithinTheWaypointDistance) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        int joined;
    };
    const Case cases[] = {
        {"the last of two near points", {At(0, 0.5f), At(0, 1.5f), At(0, 3), At(0, 6)}, 1},
        {"a far first point", {At(0, 2), At(0, 4)}, 0},
        {"every point near", {At(0, 0.5f), At(0, 1)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIWorld w;
        auto& monster = w.AddMonster();
        monster.Agent().Follow(At(0.0f, 20.0f));
        w.Run();
        monster.seeker->Complete(c.points);
        EXPECT_EQ(monster.Agent().GetFollowAction().GetIndex(), c.joined);
    }
}

TEST(FollowAction, AnErrorOrEmptyPathLeavesTheCurrentPathInUse) {
    AIWorld w;
    auto& monster = w.AddMonster();
    auto& follow = monster.Agent().GetFollowAction();
    monster.Agent().Follow(At(0.0f, 20.0f));
    w.Run();
    ai_test::FakePath& held = monster.seeker->CompleteStraight();
    ASSERT_EQ(follow.GetPath(), &held);
    for (bool error : {true, false}) {
        // 40 frames give the action time to ask for a path again, so that there is a request to
        // answer. One round fails with an error, the other with no points.
        w.Run(40);
        ai_test::FakePath& failed =
            monster.seeker->Complete(error ? std::vector<Vector3>{At(0, 1)} : std::vector<Vector3>{}, error);
        EXPECT_EQ(follow.GetPath(), &held);
        EXPECT_EQ(failed.claims, 0) << "claimed on receipt, released at once";
        EXPECT_EQ(held.claims, 1);
    }
    // A restart lets the held path go.
    monster.Agent().Follow(At(5.0f, 0.0f));
    // The restart drops the claim within the call, before any frame runs.
    EXPECT_EQ(held.claims, 0);
    EXPECT_EQ(follow.GetPath(), nullptr);
}

TEST(FollowAction, NearAnAimedPointItLooksAtTheFirstPointTwoMetresAway) {
    AIWorld w;
    w.data->followWaypointDistance = 1.0f;
    auto& monster = w.AddMonster();
    monster.Agent().Follow(At(4.0f, 4.0f));
    w.Run();
    monster.seeker->Complete({At(0, 0.5f), At(1.5f, 0), At(1.5f, 1), At(4, 4)});
    // The point at 0.5 m is within the 1 m waypoint distance and is passed, so it walks towards
    // (1.5, 0). For looking, that point is 1.5 m away and the next about 1.8 m, both under 2 m,
    // which leaves (4, 4) at about 5.66 m.
    w.Run();
    ExpectNear(monster.handler.last.MoveVector, Vector3{1.0f, 0.0f, 0.0f});
    ExpectNear(monster.handler.last.LookVector, engine::vec::Normalized(Vector3{4.0f, 0.0f, 4.0f}));
}

TEST(FollowAction, FollowingATransformNeverFinishesAndEndsWhenItIsDestroyed) {
    AIWorld w;
    auto& monster = w.AddMonster();
    game::UnitView& player = w.AddPlayer(At(0.0f, 1.0f));
    auto& follow = monster.Agent().GetFollowAction();
    monster.Agent().Follow(player.GetTransform());
    w.Run();
    monster.seeker->CompleteStraight();
    w.Run();
    EXPECT_FALSE(follow.IsFinished()) << "it stands and faces the target";
    EXPECT_EQ(monster.handler.last.MoveVector, engine::vec::Zero);
    ExpectNear(monster.handler.last.LookVector, Vector3{0.0f, 0.0f, 1.0f});

    player.GetTransform().SetPosition(At(0.0f, 8.0f));
    // The transform is read again for the next request, so the new path leads to 8 m and not to
    // the old place.
    w.Run(40);
    ASSERT_TRUE(monster.seeker->current);
    ExpectNear(monster.seeker->current->to, At(0.0f, 8.0f));
    monster.seeker->CompleteStraight();
    w.Run();
    ExpectNear(monster.handler.last.MoveVector, Vector3{0.0f, 0.0f, 1.0f});

    engine::Object::Destroy(&player.GetGameObject());
    w.Run(2);
    EXPECT_TRUE(follow.IsFinished());
}

TEST(WanderAction, AStuckWandererMovesOnToItsNextDestinationAfterItsDelay) {
    AIWorld w;
    w.data->wanderStaleCheckRate = 5.0f;
    w.data->wanderStaleThresholdDistance = 1.0f;
    auto& monster = w.AddMonster();
    auto& wander = monster.Agent().GetWanderAction();
    // Equal bounds fix the delay at 2 s, which makes the frame counts below exact enough to test.
    monster.Agent().Wander(std::vector<Vector3>{At(0, 10), At(10, 0)}, game::WaypointsOrder::Direct,
                           game::MinMaxFloat{2.0f, 2.0f});
    ExpectNear(wander.GetDestination(), At(0, 10));
    // The body never gets anywhere.
    w.Run(5 * 60 - 5);
    ExpectNear(wander.GetDestination(), At(0, 10));
    // 305 frames have now run, past the 5 s check. The monster moved less than the 1 m threshold,
    // so the destination changes.
    w.Run(10);
    ExpectNear(wander.GetDestination(), At(10, 0));
    // It waits 2 s before asking for the way there.
    const size_t requests = monster.seeker->started.size();
    const int inputs = monster.handler.inputsCount;
    // The switch came near frame 300, so the wait ends near 420. This run stops at 415, and the
    // next one reaches 435.
    w.Run(2 * 60 - 10);
    EXPECT_EQ(monster.seeker->started.size(), requests);
    EXPECT_EQ(monster.handler.inputsCount, inputs);
    w.Run(20);
    ASSERT_GT(monster.seeker->started.size(), requests);
    ExpectNear(monster.seeker->started.back().to, At(10, 0));
}

TEST(WaypointsDestinationSource, WalksTheRouteInALoopInItsOrder) {
    struct Case {
        game::WaypointsOrder order;
        std::vector<float> visits;  // the x of the points visited
    };
    const std::vector<Vector3> route{At(1, 0), At(2, 0), At(3, 0)};
    AIWorld w;  // the random source of a running game
    for (const Case& c : {Case{game::WaypointsOrder::Direct, {1, 2, 3, 1, 2}},
                          Case{game::WaypointsOrder::Reverse, {3, 2, 1, 3, 2}}}) {
        SCOPED_TRACE(static_cast<int>(c.order));
        game::WaypointsDestinationSource source;
        source.Set(route, c.order);
        for (float x : c.visits) EXPECT_EQ(source.GetNextDestination().x, x);
    }
    game::WaypointsDestinationSource single;
    single.Set({At(7, 0)}, game::WaypointsOrder::Random);
    // A random pick from one point can only return that point.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(single.GetNextDestination().x, 7.0f);
    game::WaypointsDestinationSource empty;
    empty.Set({}, game::WaypointsOrder::Random);
    // An empty route has nothing to index, so the answer is the zero vector.
    EXPECT_EQ(empty.GetNextDestination(), engine::vec::Zero);
}

// The monster is already 8 m away and no path is ever answered, so the distance alone decides. 8 m
// satisfies 5 m but not 50 m. A distance of 0 ends the flight from a point, while from a transform
// it means fleeing without an end.
TEST(FleeAction, FleeingFromAPointEndsFarEnoughFromATransformOnlyWithAPositiveDistance) {
    struct Case {
        const char* name;
        bool fromTransform;
        float distance;
        bool finished;
    };
    const Case cases[] = {
        {"a point 8 m away, fleeing 5 m", false, 5.0f, true},
        {"a point 8 m away, fleeing 0 m", false, 0.0f, true},
        {"a transform 8 m away, fleeing 5 m", true, 5.0f, true},
        {"a transform 8 m away, fleeing 0 m", true, 0.0f, false},
        {"a transform 8 m away, fleeing 50 m", true, 50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIWorld w;
        auto& monster = w.AddMonster();
        game::UnitView& player = w.AddPlayer(At(0.0f, 8.0f));
        if (c.fromTransform)
            monster.Agent().Flee(player.GetTransform(), c.distance);
        else
            monster.Agent().Flee(At(0.0f, 8.0f), c.distance);
        w.Run(5 * 60);
        EXPECT_EQ(monster.Agent().IsFleeFinished(), c.finished);
    }
}

TEST(FleeAction, TheFirstFlightAsksForItsPathAtOnceAndADestroyedThreatEndsIt) {
    AIWorld w;
    auto& monster = w.AddMonster();
    game::UnitView& player = w.AddPlayer(At(0.0f, 8.0f));
    monster.Agent().Flee(player.GetTransform(), 50.0f);
    // Made on the first run, asked for on the follow action's next.
    w.Run();
    EXPECT_EQ(monster.seeker->paths.size(), 1u);
    EXPECT_FALSE(monster.seeker->current);
    w.Run();
    ASSERT_TRUE(monster.seeker->current);
    ai_test::FakePath* path = monster.seeker->current->prepared;
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->searchLength, 10000);
    EXPECT_EQ(path->spread, game::PathfinderConstants::MaxSpread);
    EXPECT_EQ(path->aimStrength, 1.0f);
    ExpectNear(path->avoid, At(0.0f, 8.0f));

    // A new path every 3 s while the last one is being walked.
    monster.seeker->Complete({At(0, 0), At(0, -10)});
    w.Run(3 * 60 - 10);
    EXPECT_EQ(monster.seeker->paths.size(), 1u);
    // 190 frames have passed since the path was handed over, just beyond the 180 that make 3 s.
    w.Run(20);
    EXPECT_EQ(monster.seeker->paths.size(), 2u);

    engine::Object::Destroy(&player.GetGameObject());
    w.Run(2);
    // Losing the threat ends the flight although 50 m were never reached.
    EXPECT_TRUE(monster.Agent().IsFleeFinished());
}

TEST(RotationAction, ADurationOfZeroTurnsUntilReplacedAndAPositiveOneEnds) {
    AIWorld w;
    auto& monster = w.AddMonster();
    auto& rotation = monster.Agent().GetRotationAction();
    monster.Agent().RotateTowards(At(3.0f, 4.0f), 0.0f);
    monster.Agent().ResumeRotation();  // the wander state holds rotations back
    w.Run(10 * 60);
    EXPECT_FALSE(rotation.IsFinished());
    // Not normalised.
    ExpectNear(monster.handler.last.LookVector, At(3.0f, 4.0f));
    EXPECT_EQ(monster.handler.last.MoveVector, engine::vec::Zero) << "turning in place";

    monster.Agent().RotateAway(At(3.0f, 4.0f), 1.0f);
    // Half of the 1 s duration; the 40 frames after it bring the total to 70 and end the turn.
    w.Run(30);
    EXPECT_FALSE(rotation.IsFinished());
    ExpectNear(monster.handler.last.LookVector, At(-3.0f, -4.0f));
    w.Run(40);
    EXPECT_TRUE(rotation.IsFinished());
}

}  // namespace
