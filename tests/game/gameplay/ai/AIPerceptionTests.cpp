/*
 * Checks how an agent's sensation notices, marks, ranks and forgets units, and how the context
 * lists the players. The tests mostly call the sensation directly with a time of their choosing
 * instead of running the agent, so time passes for it only as the arguments say. AddPlayer enters
 * each player in the map the context reads, while the suspicion and attacker marks sit on the
 * target entries that the sensation keeps.
 */
#include <gtest/gtest.h>

#include "AIWorld.h"
#include "engine/physics/Colliders.h"
#include "engine/time/Time.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/ai/AISensation.h"

namespace {

using ai_test::AIWorld;
using ai_test::At;
using ai_test::AtAngle;
using game::ContainerExtensions;

TEST(AISensation, NoticesNewPlayersInRangeByFieldOfViewAndTheNearZone) {
    struct Case {
        const char* name;
        engine::Vector3 position;
        bool noticed;
    };
    const Case cases[] = {
        {"4 m behind, inside the near zone", At(0.0f, -4.0f), true},
        {"20 m behind", At(0.0f, -20.0f), false},
        {"20 m ahead at 29 degrees", AtAngle(20.0f, 29.0f), true},
        // Just past the bound: a point computed at exactly 30 degrees reads a hair under it.
        {"20 m ahead at 30 degrees", AtAngle(20.0f, 30.01f), false},
        {"31 m ahead, beyond the detection distance", At(0.0f, 31.0f), false},
    };
    // Each case gets its own world, because a sensation remembers its targets and one case would
    // leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIWorld w;
        auto& monster = w.AddMonster();
        game::UnitView& player = w.AddPlayer(c.position);
        monster.Agent().GetSensation().UpdateTargets(engine::Time::GameTime());
        EXPECT_EQ(monster.Agent().GetSensation().HasTarget(&player), c.noticed);
    }
}

TEST(AISensation, APlayerFirstSeenWithinTheCautionDistanceIsSuspicious) {
    struct Case {
        float distance;
        bool suspicious;
    };
    // All three distances are straight ahead and within detection range, so the player is noticed
    // each time and only the mark differs. The bound itself counts as near: 10 m is suspicious,
    // 10.1 m is not.
    for (const Case& c : {Case{9.0f, true}, Case{10.0f, true}, Case{10.1f, false}}) {
        SCOPED_TRACE(c.distance);
        AIWorld w;
        auto& monster = w.AddMonster();
        game::UnitView& player = w.AddPlayer(At(0.0f, c.distance));
        auto& sensation = monster.Agent().GetSensation();
        sensation.UpdateTargets(engine::Time::GameTime());
        ASSERT_TRUE(sensation.HasTarget(&player));
        EXPECT_EQ(sensation.GetTargets().Find(&player)->IsSuspicious(), c.suspicious);
        EXPECT_EQ(sensation.GetClosestSuspiciousTarget() == &player, c.suspicious);
    }
}

// The lapse rules against a clock the test sets: the mark's age and the target's distance.
TEST(AISensation, MarksLapseByDistanceAndAgeWithTheDefaults) {
    struct Case {
        const char* name;
        float age;
        float distance;
        bool suspiciousKept;
        bool attackerKept;
    };
    // A mark goes only when it is both too old and too far away. The age bound is exclusive and
    // the distance bound inclusive: at 20 s the age no longer protects the mark, but 30 m still
    // does for a suspicion and 50 m for an attacker. So at 20 s and 31 m the suspicion lapses
    // while the attacker mark stays.
    const Case cases[] = {
        {"1 s old, 11 m away: kept by the 12 m of a fresh mark", 1.0f, 11.0f, true, true},
        {"2 s old, 13 m away: kept by the 5 s of a fresh mark", 2.0f, 13.0f, true, true},
        {"19 s old, 31 m away: kept by the 20 s of an expired mark", 19.0f, 31.0f, true, true},
        {"20 s old, 30 m away: kept by the 30 m of an expired mark", 20.0f, 30.0f, true, true},
        {"20 s old, within the caution distance", 20.0f, 10.0f, true, true},
        {"20 s old, 31 m away: the suspicion lapses", 20.0f, 31.0f, false, true},
        {"20 s old, 50 m away: the attacker is still near enough", 20.0f, 50.0f, false, true},
        {"19 s old, 51 m away: the hit is recent enough", 19.0f, 51.0f, true, true},
        {"20 s old, 51 m away: both lapse", 20.0f, 51.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AIWorld w;
        auto& monster = w.AddMonster();
        // Where the player stands plays no part in the lapse, since the cleaning calls are given
        // the distance.
        game::UnitView& player = w.AddPlayer(At(0.0f, 1.0f));
        auto& sensation = monster.Agent().GetSensation();
        const float markTime = 100.0f;
        game::TargetData& target = sensation.AddTarget(player);
        // Both marks get the same time, so one age serves both rules.
        target.MakeSuspicious(markTime);
        target.MakeAttacker(markTime, 5.0f);
        sensation.TryCleanSuspicious(target, c.distance, markTime + c.age);
        sensation.TryCleanAttacker(target, c.distance, markTime + c.age);
        EXPECT_EQ(target.IsSuspicious(), c.suspiciousKept);
        EXPECT_EQ(target.IsAttacker(), c.attackerKept);
        // A lapsed attacker mark takes its damage total with it, back from 5 to 0.
        EXPECT_EQ(target.GetTakenDamage(), c.attackerKept ? 5.0f : 0.0f);
    }
}

TEST(AISensation, ATargetUnseenForTheInvalidationTimeIsForgottenWithItsMarks) {
    AIWorld w;
    // Set before the monster is built. The wall below is given no layer of its own, so it stays on
    // the default one that this mask selects as an obstacle.
    w.data->detectionCheckVisibility = true;
    w.data->detectionObstaclesLayers = engine::physics::LayerBit(0);
    auto& monster = w.AddMonster();
    game::UnitView& player = w.AddPlayer(At(0.0f, 6.0f));
    auto& sensation = monster.Agent().GetSensation();
    const float t0 = engine::Time::GameTime();
    sensation.UpdateTargets(t0);
    ASSERT_TRUE(sensation.HasTarget(&player));
    EXPECT_FALSE(sensation.IsTargetVisible(&player)) << "a target noticed now is not yet marked visible";
    sensation.UpdateTargets(t0 + 1.0f);
    EXPECT_TRUE(sensation.IsTargetVisible(&player));

    // A wall between them: still known for 10 s from the last sight, then forgotten.
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    wall.GetTransform().SetPosition(At(0.0f, 3.0f));
    wall.AddComponent<engine::physics::BoxCollider>().SetSize(engine::Vector3{10.0f, 4.0f, 0.5f});
    // The wall gets a frame before the next update has to see it.
    w.Frame();
    sensation.UpdateTargets(t0 + 2.0f);
    EXPECT_FALSE(sensation.IsTargetVisible(&player));
    ASSERT_TRUE(sensation.HasTarget(&player));
    EXPECT_TRUE(sensation.GetTargets().Find(&player)->IsSuspicious());
    // The last sight was at t0 + 1, so this is 9.9 s unseen and the target is kept; at t0 + 11 it
    // is exactly 10 s, and the bound already forgets it.
    sensation.UpdateTargets(t0 + 10.9f);
    EXPECT_TRUE(sensation.HasTarget(&player));
    sensation.UpdateTargets(t0 + 11.0f);
    EXPECT_FALSE(sensation.HasTarget(&player));
}

TEST(AISensation, ClosestQueriesPreferTheLaterOfTwoAtTheSameDistanceAndSkipTheDestroyed) {
    AIWorld w;
    auto& monster = w.AddMonster();
    game::UnitView& first = w.AddPlayer(At(3.0f, 0.0f), "First");
    game::UnitView& second = w.AddPlayer(At(-3.0f, 0.0f), "Second");
    auto& sensation = monster.Agent().GetSensation();
    for (game::UnitView* unit : {&first, &second}) {
        // Suspicious long enough to have expired.
        sensation.AddTarget(*unit).MakeSuspicious(engine::Time::GameTime() - 5.0f);
        // Equal damage makes the most harmful attacker a tie as well, so all five queries below
        // have to settle one.
        sensation.AddAttacker(unit, 1.0f);
    }
    EXPECT_EQ(sensation.GetClosestTarget(), &second);
    EXPECT_EQ(sensation.GetClosestAttackerTarget(), &second);
    EXPECT_EQ(sensation.GetClosestSuspiciousTarget(), &second);
    EXPECT_EQ(sensation.GetClosestExpiredSuspiciousTarget(), &second);
    EXPECT_EQ(sensation.GetMostHarmfulAttackerTarget(), &second);

    // Now the second wins by distance, 2 m against 3 m, and not as the later of a tie. When the
    // first is returned afterwards, that can only come from the destruction.
    second.GetTransform().SetPosition(At(-2.0f, 0.0f));
    EXPECT_EQ(sensation.GetClosestTarget(), &second);
    engine::Object::Destroy(&second.GetGameObject());
    w.Frame();
    EXPECT_EQ(sensation.GetClosestTarget(), &first);
    EXPECT_EQ(sensation.GetClosestAttackerTarget(), &first);
}

TEST(AISensation, DeadPlayersAndOtherUnitsAreForgottenAtTheNextUpdate) {
    AIWorld w;
    auto& monster = w.AddMonster();
    auto& other = w.AddMonster(At(5.0f, 0.0f), "Other");
    game::UnitView& player = w.AddPlayer(At(0.0f, 3.0f));
    auto& sensation = monster.Agent().GetSensation();
    sensation.UpdateTargets(engine::Time::GameTime());
    // Hit by the other monster's attack, and by nobody (the environment).
    monster.presenter->Damage(other.view, 10.0f);
    // The player seen above and the other monster make two targets; this hit adds none.
    monster.presenter->Damage(nullptr, 10.0f);
    EXPECT_TRUE(sensation.HasTarget(other.view));
    EXPECT_EQ(sensation.GetTargets().Size(), 2u) << "a hit without an attacker records nobody";

    // Only the health drops to 0 and the player's object remains, so it is the death that makes
    // the sensation forget it. The same update drops the other monster, which is not among the
    // context's players.
    ContainerExtensions::GetHealth(w.players.Find(&player)->get()->Model->stats)->Change(0.0f);
    sensation.UpdateTargets(engine::Time::GameTime() + 1.0f);
    EXPECT_FALSE(sensation.HasTarget());
    // A dead player is not noticed again either.
    sensation.UpdateTargets(engine::Time::GameTime() + 2.0f);
    EXPECT_FALSE(sensation.HasTarget(&player));
}

TEST(AIContext, TargetsAreThePlayersWithinTheDistanceInRegistrationOrder) {
    AIWorld w;
    EXPECT_TRUE(w.context.GetTargets(At(0.0f, 0.0f), 100.0f).empty());
    EXPECT_EQ(w.context.GetClosestTarget(At(0.0f, 0.0f)), nullptr);
    game::UnitView& far = w.AddPlayer(At(0.0f, 10.0f), "Far");
    game::UnitView& edge = w.AddPlayer(At(5.0f, 0.0f), "Edge");
    game::UnitView& tie = w.AddPlayer(At(-5.0f, 0.0f), "Tie");
    // The distance is inclusive: both players at exactly 5 m are listed and the one at 10 m is
    // not. The list keeps the order of registration, while the closest query gives a tie to the
    // later one.
    const auto& targets = w.context.GetTargets(At(0.0f, 0.0f), 5.0f);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], &edge);
    EXPECT_EQ(targets[1], &tie);
    EXPECT_EQ(w.context.GetClosestTarget(At(0.0f, 0.0f)), &tie);
    EXPECT_TRUE(w.context.IsAlive(&far));
    auto& monster = w.AddMonster();
    // The monster is unhurt, but the context knows only the players in its map, so it does not
    // count as alive here.
    EXPECT_FALSE(w.context.IsAlive(monster.view));
}

}  // namespace
