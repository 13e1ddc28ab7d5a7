/*
 * Checks how a monster chooses between wandering, guarding, fleeing and attacking, and how it
 * strikes. The factory turns its confidence and behaviour traits into three conditions, for flee,
 * attack and guard; sight and hits supply the targets, and the current state then drives the
 * agent. The tests set the traits in the world's data before adding the monster, place a player,
 * run frames, and read the state, the animator's strike triggers or the inputs given to the body.
 * Sensing updates come about a second apart, so some checks wait 61 frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "AIWorld.h"
#include "engine/core/Exceptions.h"
#include "engine/time/Time.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/ai/AIBehaviour.h"
#include "game/gameplay/ai/AISensation.h"
#include "game/gameplay/ai/AIStateContext.h"
#include "game/gameplay/ai/FollowAction.h"

namespace {

using ai_test::AIWorld;
using ai_test::At;
using game::BehaviourState;
using game::BehaviourType;
using game::ConfidenceType;

// Follows the agent's behaviour to its current state and dereferences it, so the monster must
// already be in a state.
BehaviourState StateOf(ai_test::Monster& monster) {
    return monster.Agent().GetBehaviour().StateContext().GetCurrentState()->GetBehaviourState();
}

// Confidence alone decides fleeing, except for cowards, where Cautious flees from any target and
// the others only from an attacker. Cowards never attack or guard. For the other two the behaviour
// type picks the attack condition, and only Cautious guards.
TEST(AIConditionsFactory, PicksTheConditionsOfEachTraitPair) {
    struct Case {
        ConfidenceType confidence;
        BehaviourType type;
        const std::type_info& flee;
        const std::type_info& attack;
        const std::type_info& guard;
    };
    using namespace game;
    const Case cases[] = {
        {ConfidenceType::Coward, BehaviourType::Cautious, typeid(FleeWhenHasAnyTargetCondition),
         typeid(NeverTrueCondition), typeid(NeverTrueCondition)},
        {ConfidenceType::Coward, BehaviourType::Passive, typeid(FleeWhenHasAttackerTargetCondition),
         typeid(NeverTrueCondition), typeid(NeverTrueCondition)},
        {ConfidenceType::Coward, BehaviourType::Aggressive, typeid(FleeWhenHasAttackerTargetCondition),
         typeid(NeverTrueCondition), typeid(NeverTrueCondition)},
        {ConfidenceType::Brave, BehaviourType::Cautious, typeid(FleeWhenHealthIsLowCondition),
         typeid(AttackWhenHasExpiredSuspiciousTargetCondition),
         typeid(GuardWhenHasSuspiciousTargetCondition)},
        {ConfidenceType::Brave, BehaviourType::Passive, typeid(FleeWhenHealthIsLowCondition),
         typeid(AttackWhenHasAttackerTargetCondition), typeid(NeverTrueCondition)},
        {ConfidenceType::Brave, BehaviourType::Aggressive, typeid(FleeWhenHealthIsLowCondition),
         typeid(AttackWhenHasAnyTargetCondition), typeid(NeverTrueCondition)},
        {ConfidenceType::Foolhardy, BehaviourType::Cautious, typeid(NeverTrueCondition),
         typeid(AttackWhenHasExpiredSuspiciousTargetCondition),
         typeid(GuardWhenHasSuspiciousTargetCondition)},
        {ConfidenceType::Foolhardy, BehaviourType::Passive, typeid(NeverTrueCondition),
         typeid(AttackWhenHasAttackerTargetCondition), typeid(NeverTrueCondition)},
        {ConfidenceType::Foolhardy, BehaviourType::Aggressive, typeid(NeverTrueCondition),
         typeid(AttackWhenHasAnyTargetCondition), typeid(NeverTrueCondition)},
    };
    AIWorld w;
    auto& monster = w.AddMonster();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.confidence)) + "/" +
                     std::to_string(static_cast<int>(c.type)));
        auto conditions = w.factory.Create(monster.Agent(), c.type, c.confidence);
        // typeid gives the type of the actual object behind a returned reference only when the
        // base class has virtual functions. The comparison is exact, so a class derived from the
        // expected condition would not match.
        EXPECT_EQ(typeid(conditions->GetFleeCondition()), c.flee);
        EXPECT_EQ(typeid(conditions->GetAttackCondition()), c.attack);
        EXPECT_EQ(typeid(conditions->GetGuardCondition()), c.guard);
    }
}

TEST(AIConditionsFactory, AValueOutsideTheTraitsNamesTheMissingCreator) {
    struct Case {
        int type;
        int confidence;
        const char* message;
    };
    AIWorld w;
    auto& monster = w.AddMonster();
    // The type comes first here, unlike in the table above. A wrong confidence already fails at
    // the flee condition, while a wrong type with confidence 0 gets as far as the attack
    // condition. With both wrong the flee error wins, which shows that flee is looked up first.
    for (const Case& c : {Case{0, 7, "Flee creator isn't found"}, Case{7, 0, "Attack creator isn't found"},
                          Case{-1, 9, "Flee creator isn't found"}}) {
        try {
            (void)w.factory.Create(monster.Agent(), static_cast<BehaviourType>(c.type),
                                   static_cast<ConfidenceType>(c.confidence));
            // Without this, a call that does not throw would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const engine::KeyNotFoundException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// A player 6 m ahead, in sight from the start.
struct Encounter {
    // The traits are written before the monster is added, so that it is built with them. Both
    // pointers refer into w, and must not be used after the Encounter is gone.
    explicit Encounter(ConfidenceType confidence, BehaviourType type, float playerDistance = 6.0f) {
        w.data->confidence = confidence;
        w.data->behaviour = type;
        monster = &w.AddMonster();
        player = &w.AddPlayer(At(0.0f, playerDistance));
    }
    AIWorld w;
    ai_test::Monster* monster = nullptr;
    game::UnitView* player = nullptr;
};

// Distance matters only to the cautious brave one here: at 8 m it guards and, once its suspicion
// has lasted, attacks, while at 15 m it keeps wandering. The foolhardy aggressive one attacks at
// 15 m without any guarding.
TEST(AIBehaviour, TraitsDecideWhatASeenPlayerCauses) {
    struct Case {
        const char* name;
        ConfidenceType confidence;
        BehaviourType type;
        float distance;
        BehaviourState first;
        BehaviourState afterCautionDuration;
    };
    const Case cases[] = {
        {"brave cautious guards a near player, then attacks", ConfidenceType::Brave, BehaviourType::Cautious,
         8.0f, BehaviourState::Guard, BehaviourState::Attack},
        {"brave cautious only notes a player first seen at 15 m", ConfidenceType::Brave,
         BehaviourType::Cautious, 15.0f, BehaviourState::Wander, BehaviourState::Wander},
        {"coward cautious flees any target", ConfidenceType::Coward, BehaviourType::Cautious, 8.0f,
         BehaviourState::Flee, BehaviourState::Flee},
        {"coward aggressive ignores a player it merely sees", ConfidenceType::Coward,
         BehaviourType::Aggressive, 8.0f, BehaviourState::Wander, BehaviourState::Wander},
        {"foolhardy aggressive attacks whatever it sees", ConfidenceType::Foolhardy,
         BehaviourType::Aggressive, 15.0f, BehaviourState::Attack, BehaviourState::Attack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Encounter e(c.confidence, c.type, c.distance);
        e.w.Run(61);  // the first sensing update falls in this second
        EXPECT_EQ(StateOf(*e.monster), c.first);
        // 3 s and one frame more, so that the suspicion which began in the first second has
        // expired.
        e.w.Run(3 * 60 + 1);
        EXPECT_EQ(StateOf(*e.monster), c.afterCautionDuration);
    }
}

TEST(AIBehaviour, ACowardFleesOnlyFromItsAttackerAndAFoolhardyNeverFlees) {
    for (ConfidenceType confidence : {ConfidenceType::Coward, ConfidenceType::Foolhardy}) {
        SCOPED_TRACE(static_cast<int>(confidence));
        Encounter e(confidence, BehaviourType::Aggressive, 20.0f);
        // Behind, out of the field of view: known only by its hit, down to low health.
        e.player->GetTransform().SetPosition(At(0.0f, -20.0f));
        // The player was moved behind before any frame ran here, so this hit is the only thing
        // that makes it known. The low health would make a brave monster flee; a foolhardy one has
        // no flee condition and attacks.
        e.monster->presenter->Damage(e.player, 99.9f);
        e.w.Run();
        EXPECT_EQ(StateOf(*e.monster),
                  confidence == ConfidenceType::Coward ? BehaviourState::Flee : BehaviourState::Attack);
    }
}

TEST(AIBehaviour, AnAttackWithoutATargetPassesToWanderingAndKeepsTheDefaultSprint) {
    AIWorld w;
    auto& monster = w.AddMonster();
    // The last check tells something only if the default is not to sprint, so the test stops here
    // otherwise.
    ASSERT_FALSE(w.data->isSprintingByDefault);
    // The state is forced with no target around, and it has passed on to wandering by the time the
    // call returns.
    monster.Agent().GetBehaviour().StateContext().Attack();
    EXPECT_EQ(StateOf(monster), BehaviourState::Wander);
    EXPECT_FALSE(monster.Agent().IsSprint());
}

// A ranged attack of 1 s with a 5 s pause after it, a melee attack of 0.5 s; both reach 3 m.
void Arm(AIWorld& w) {
    // Both distance ranges contain the 3 m at which the tests place the player, so either attack
    // could be chosen. Equal delay bounds take the chance out of the 5 s pause.
    w.data->rangeAttackCollection.items.push_back(AIWorld::Attack(1.0f));
    w.data->meleeAttackCollection.items.push_back(AIWorld::Attack(0.5f));
    w.data->rangeAttackDistance = {0.0f, 10.0f};
    w.data->meleeAttackDistance = {0.0f, 4.0f};
    w.data->rangeAttackDelay = {5.0f, 5.0f};
}

TEST(AIBehaviour, RangedBeatsMeleeInOneFrameAndMeleeFollowsWhileRangedWaits) {
    AIWorld w;
    Arm(w);
    w.data->confidence = ConfidenceType::Foolhardy;
    w.data->behaviour = BehaviourType::Aggressive;
    auto& monster = w.AddMonster();
    w.AddPlayer(At(0.0f, 3.0f));
    int ranged = 0, melee = 0;
    // The returned subscription is kept in a local, which is destroyed before the counters its
    // handler refers to.
    auto counting = monster.animator->OnTriggerParameterChangedEvent.Connect([&](int32_t hash) {
        if (hash == game::AICharacterAnimator::RangeAttackTriggerAction) ++ranged;
        if (hash == game::AICharacterAnimator::MeleeAttackTriggerAction) ++melee;
    });
    // Noticed at the first update, marked visible at the next, a second later: then struck.
    w.Run();
    ASSERT_EQ(StateOf(monster), BehaviourState::Attack);
    EXPECT_EQ(ranged + melee, 0) << "not yet seen at an update";
    // One frame more than a second reaches the next update. Both attacks are then possible at
    // once, so a melee count of 0 shows that the ranged one goes first and holds the melee back
    // while it plays.
    w.Run(61);
    EXPECT_EQ(ranged, 1);
    EXPECT_EQ(melee, 0);
    EXPECT_TRUE(monster.Agent().IsMovementPaused()) << "it stands to strike";
    // The ranged attack plays 1 s and waits 5 s more; meanwhile the melee attack is free.
    w.Run(60);
    // The next ranged strike is due 6 s after the first, 1 s of play and 5 s of pause, so one
    // second later the count is still 1.
    EXPECT_EQ(ranged, 1);
    EXPECT_GE(melee, 1);
}

TEST(AIBehaviour, AKnownTargetOutOfSightIsChasedButNotStruck) {
    AIWorld w;
    Arm(w);
    w.data->confidence = ConfidenceType::Foolhardy;
    w.data->behaviour = BehaviourType::Aggressive;
    w.data->detectionCheckVisibility = true;
    w.data->detectionObstaclesLayers = engine::physics::LayerBit(0);
    auto& monster = w.AddMonster();
    game::UnitView& player = w.AddPlayer(At(0.0f, 3.0f));
    int strikes = 0;
    auto counting = monster.animator->OnTriggerParameterChangedEvent.Connect([&](int32_t hash) {
        if (hash == game::AICharacterAnimator::RangeAttackTriggerAction ||
            hash == game::AICharacterAnimator::MeleeAttackTriggerAction)
            ++strikes;
    });
    // Known through its hit, behind a wall.
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    // Halfway to the player at 3 m, and 10 m wide, so the straight line of sight is blocked.
    wall.GetTransform().SetPosition(At(0.0f, 1.5f));
    wall.AddComponent<engine::physics::BoxCollider>().SetSize(engine::Vector3{10.0f, 4.0f, 0.2f});
    monster.presenter->Damage(&player, 1.0f);
    w.Run(3 * 60);
    EXPECT_EQ(StateOf(monster), BehaviourState::Attack);
    EXPECT_EQ(monster.Agent().GetMovement(), &monster.Agent().GetFollowAction());
    // 3 m is within reach of both attacks, and 3 s hold several sensing updates, so only the
    // missing sight keeps it from striking.
    EXPECT_EQ(strikes, 0);
}

TEST(AIAgent, PausedOrAtMinimumHealthItHandsTheBodyAStopOnceAndThenNothing) {
    AIWorld w;
    auto& monster = w.AddMonster();
    monster.Agent().Follow(At(0.0f, 10.0f));
    w.Run(40);
    monster.seeker->CompleteStraight();
    w.Run();
    // It has to be walking first, or the stop below would prove nothing.
    ASSERT_GT(monster.handler.last.MoveVector.z, 0.9f);
    ASSERT_TRUE(monster.handler.sprint == w.data->isSprintingByDefault);

    game::ContainerExtensions::GetHealth(monster.presenter->Model->stats)->Change(0.0f);
    // Counted after the health change and before the next frame, so the stop itself falls into the
    // difference.
    const int before = monster.handler.inputsCount;
    w.Run(30);
    // 30 frames add exactly one input. With none, the last input would still be the walk forward;
    // with one per frame, the count would grow by 30.
    EXPECT_EQ(monster.handler.inputsCount, before + 1);
    EXPECT_EQ(monster.handler.last.MoveVector, engine::vec::Zero);
    EXPECT_GT(monster.handler.last.LookVector.z, 0.9f) << "it keeps facing where it looked";
}

}  // namespace
