/*
 * Checks a monster's body part by part and then assembled. Velocity events go into the animator,
 * which waits before it commits a move state and then writes parameters to the model. Animation
 * events go through the events view, from which ids lead to hurt boxes or dashes. The last tests
 * build the whole character through the factory, drive it with inputs, and cover missing parts.
 * Subscriptions and the list of hurt boxes must be in place before the object that uses them is
 * built or triggered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MonsterBodyFixture.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/core/Exceptions.h"
#include "engine/math/Math.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/ai/AICharacterInputs.h"
#include "game/characters/ai/AICharacterLocal.h"
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"
#include "game/characters/ai/AIDash.h"
#include "game/characters/ai/AIHurtBoxActivator.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/motor/ControllerEvents.h"

namespace {

using namespace monstertest;
using game::AICharacterAnimator;

// The move state as the velocity events drive it, one step of 0.05 s each (0.2 s is four).
TEST(AICharacterAnimator, CommitsAMoveStateOnlyAfterItWasPendingForTheSwitchTime) {
    // One velocity event and the state expected right after it, so a case also pins the steps at
    // which nothing may change yet.
    struct Step {
        float speed;  // of a maximum of 10
        int32_t committed;
    };
    constexpr int32_t I = AICharacterAnimator::MoveStateIdle;
    constexpr int32_t W = AICharacterAnimator::MoveStateWalk;
    constexpr int32_t R = AICharacterAnimator::MoveStateRun;
    // Speeds are judged against the maximum of 10: 0.2 gives 0.02 and stays idle, 2 gives 0.2 and
    // walks, 6 gives 0.6 and runs. A change needs six steps towards the same target. In the
    // flicker case three walking steps, one idle step and three more walking steps commit on the
    // seventh, so the idle step adds nothing but loses nothing. A new target starts over: three
    // walking steps count for nothing once running begins, and running commits on its own sixth
    // step.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"walking commits on the step after 0.2 s pending",
         {{2.0f, I}, {2.0f, I}, {2.0f, I}, {2.0f, I}, {2.0f, I}, {2.0f, W}}},
        {"above 0.45 of the maximum is running",
         {{6.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, R}}},
        {"0.02 of the maximum is still idle",
         {{0.2f, I}, {0.2f, I}, {0.2f, I}, {0.2f, I}, {0.2f, I}, {0.2f, I}}},
        {"a stop shorter than the switch time keeps running",
         {{6.0f, I},
          {6.0f, I},
          {6.0f, I},
          {6.0f, I},
          {6.0f, I},
          {6.0f, R},
          {0.0f, R},
          {0.0f, R},
          {0.0f, R},
          {6.0f, R},
          {6.0f, R},
          {6.0f, R}}},
        {"a flicker back to the current state keeps the pending time",
         {{2.0f, I}, {2.0f, I}, {2.0f, I}, {0.0f, I}, {2.0f, I}, {2.0f, I}, {2.0f, W}}},
        {"another target restarts the pending time",
         {{2.0f, I}, {2.0f, I}, {2.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, I}, {6.0f, R}}},
    };
    for (const auto& c : cases) {
        // A new animator for each case, since pending time left over from one would shift the
        // commit step of the next.
        game::ControllerEvents events;
        // Works without a model and without agent data: the move state is tracked and events are
        // raised all the same.
        AICharacterAnimator animator(events, nullptr, nullptr);
        int speedEvents = 0;
        auto subscription =
            animator.OnFloatParameterChangedEvent.Connect([&](int32_t, float) { ++speedEvents; });
        int step = 0;
        for (const Step& s : c.steps) {
            events.OnVelocityUpdated({s.speed, 0.0f, 0.0f}, 10.0f, 0.05f);
            EXPECT_EQ(animator.GetMoveState(), s.committed) << c.name << ", step " << step;
            ++step;
        }
        // Nothing is written before the first commit.
        if (animator.GetMoveState() == I) {
            // A case that ends idle here never committed anything, so a single speed event would
            // mean the animator wrote too early.
            EXPECT_EQ(speedEvents, 0) << c.name;
        }
    }
}

TEST(AICharacterAnimator, ACommittedStateWritesSpeedAndIdleAndAZeroMaximumReadsAsIdle) {
    MonsterWorld world;
    auto& view = world.Monster(nullptr, SharedController());
    game::ControllerEvents events;
    AICharacterAnimator animator(events, view.Animations(), nullptr);
    // Six updates of 0.05 s are the fewest that commit a change, as the step table above shows.
    for (int i = 0; i < 6; ++i) events.OnVelocityUpdated({8.0f, 0.0f, 0.0f}, 10.0f, 0.05f);
    // The speed is 0.8 of the maximum but the parameter reads 1, so it is not simply the ratio.
    EXPECT_EQ(view.Animations()->GetFloat(AICharacterAnimator::SpeedFloatValue), 1.0f);
    EXPECT_FALSE(view.Animations()->GetBool(AICharacterAnimator::IsIdleBoolState));
    // A maximum of 0 would make the ratio a division by zero. It has to read as idle, and that
    // change also takes six updates to commit.
    for (int i = 0; i < 6; ++i) events.OnVelocityUpdated({8.0f, 0.0f, 0.0f}, 0.0f, 0.05f);
    EXPECT_EQ(animator.GetMoveState(), AICharacterAnimator::MoveStateIdle);
    EXPECT_TRUE(view.Animations()->GetBool(AICharacterAnimator::IsIdleBoolState));
    EXPECT_EQ(animator.GetSpeed(), 0.0f);
}

TEST(AICharacterAnimator, EachSetterAndTriggerRaisesOneEventWithItsHash) {
    using A = AICharacterAnimator;
    MonsterWorld world;
    auto& view = world.Monster(nullptr, SharedController());
    game::ControllerEvents events;
    A animator(events, view.Animations(), nullptr);
    std::vector<int32_t> raised;
    auto ints =
        animator.OnIntParameterChangedEvent.Connect([&](int32_t hash, int32_t) { raised.push_back(hash); });
    auto bools =
        animator.OnBoolParameterChangedEvent.Connect([&](int32_t hash, bool) { raised.push_back(hash); });
    auto floats =
        animator.OnFloatParameterChangedEvent.Connect([&](int32_t hash, float) { raised.push_back(hash); });
    auto triggers =
        animator.OnTriggerParameterChangedEvent.Connect([&](int32_t hash) { raised.push_back(hash); });
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no heavier type.
    const struct {
        void (*act)(A&);
        int32_t hash;
    } cases[] = {
        {[](A& a) { a.SetIdleState(2); }, A::IdleIntState},
        {[](A& a) { a.SetRangeAttackState(1); }, A::RangeIntAttackState},
        {[](A& a) { a.SetMeleeAttackState(1); }, A::MeleeIntAttackState},
        {[](A& a) { a.SetTauntState(1); }, A::TauntIntState},
        {[](A& a) { a.SetDeadState(true); }, A::DeadBoolState},
        {[](A& a) { a.SetIsIdleState(true); }, A::IsIdleBoolState},
        {[](A& a) { a.SetSpeedValue(1.0f); }, A::SpeedFloatValue},
        {[](A& a) { a.TriggerRangeAttack(); }, A::RangeAttackTriggerAction},
        {[](A& a) { a.TriggerMeleeAttack(); }, A::MeleeAttackTriggerAction},
        {[](A& a) { a.TriggerHit(); }, A::HitTriggerAction},
        {[](A& a) { a.TriggerTaunt(); }, A::TauntTriggerAction},
    };
    for (const auto& c : cases) {
        // Cleared before each action, so the comparison below fails on a second event as well as
        // on a wrong or missing one.
        raised.clear();
        c.act(animator);
        EXPECT_EQ(raised, std::vector<int32_t>{c.hash});
    }
    // The events are only half of it: the same calls must also have reached the model.
    engine::anim::Animator& model = *view.Animations();
    EXPECT_EQ(model.GetInteger(A::IdleIntState), 2);
    EXPECT_TRUE(model.GetBool(A::DeadBoolState));
    // No step has run in this test, so nothing has had the chance to use the trigger up.
    EXPECT_TRUE(model.IsTriggerSet(A::TauntTriggerAction));
    // The comparison depends on order as well as values. The entries add up over the whole table,
    // because the snapshot keeps the last value of each parameter.
    const std::vector<std::pair<int32_t, int32_t>> snapshot{{A::IdleIntState, 2},
                                                            {A::RangeIntAttackState, 1},
                                                            {A::MeleeIntAttackState, 1},
                                                            {A::TauntIntState, 1}};
    EXPECT_EQ(animator.GetIntParameters(), snapshot);
    EXPECT_EQ(animator.GetBoolParameters(),
              (std::vector<std::pair<int32_t, bool>>{{A::DeadBoolState, true}, {A::IsIdleBoolState, true}}));
}

// The two names build on each other: "Idle" and 0 give "Idle_0", and that gives
// "ParamSpeed_Idle_0". A controller asset has to use exactly these names for its clips and speeds
// to be found.
TEST(AICharacterAnimator, MotionAndSpeedNamesFollowTheIndexConvention) {
    EXPECT_EQ(AICharacterAnimator::CreateMotionName("Idle", 0), "Idle_0");
    EXPECT_EQ(AICharacterAnimator::CreateMotionName("Attack_Melee", 2), "Attack_Melee_2");
    EXPECT_EQ(AICharacterAnimator::CreateParamSpeedName("Idle_0"), "ParamSpeed_Idle_0");
}

TEST(AICharacterAnimator, TwoMonstersOnOneControllerKeepTheirOwnClips) {
    MonsterWorld world;
    auto controller = SharedController();
    // The two sets differ on purpose: one has a melee attack and no range attack, the other the
    // reverse, so each leaves a slot that the other fills.
    auto guard = std::make_shared<game::AIAgentData>();
    Add(guard->idleAnimationCollection, ClipData("GuardIdle", 2.0f, 0.5f));
    Add(guard->meleeAttackCollection, Attack("GuardSwipe", {}));
    auto hunter = std::make_shared<game::AIAgentData>();
    Add(hunter->idleAnimationCollection, ClipData("HunterIdle", 3.0f, 2.0f));
    Add(hunter->rangeAttackCollection, Attack("HunterSpit", {}));
    auto& a = world.Monster(guard, controller, "Guard");
    auto& b = world.Monster(hunter, controller, "Hunter");
    // One event source can serve both animators here because no velocity is ever sent through it.
    game::ControllerEvents events;
    AICharacterAnimator first(events, a.Animations(), guard.get());
    AICharacterAnimator second(events, b.Animations(), hunter.get());

    EXPECT_EQ(first.GetOverrideController()->GetClip("Idle_0")->GetName(), "GuardIdle");
    EXPECT_EQ(second.GetOverrideController()->GetClip("Idle_0")->GetName(), "HunterIdle");
    EXPECT_EQ(first.GetOverrideController()->GetClip("Attack_Melee_0")->GetName(), "GuardSwipeClip");
    // This monster has no melee attack, so the slot keeps its placeholder and does not pick up the
    // other monster's clip.
    EXPECT_EQ(second.GetOverrideController()->GetClip("Attack_Melee_0")->GetName(), "Attack_Melee_0");
    EXPECT_EQ(second.GetOverrideController()->GetClip("Attack_Range_0")->GetName(), "HunterSpitClip");
    // The shared controller keeps its placeholders.
    EXPECT_EQ(controller->states[0].clip->GetName(), "Idle_0");
    // The first idle clip's speed reaches its parameter; other clips have none, and that is fine.
    const int32_t speed = engine::anim::Animator::StringToHash("ParamSpeed_Idle_0");
    // Both values live under the same hash in one shared controller, yet each animator holds its
    // own.
    EXPECT_EQ(a.Animations()->GetFloat(speed), 0.5f);
    EXPECT_EQ(b.Animations()->GetFloat(speed), 2.0f);
    EXPECT_EQ(world.log->Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(world.log->Count(engine::LogLevel::Warning), 0u);
}

TEST(AICharacterAnimator, AVariantWithoutAPlaceholderIsLoggedWithTheBodyAndTheRestStillBind) {
    MonsterWorld world;
    auto data = std::make_shared<game::AIAgentData>();
    Add(data->idleAnimationCollection, ClipData("IdleA"));
    Add(data->idleAnimationCollection, ClipData("IdleB"));
    // The third idle clip gets index 2, but the controller only has Idle_0 and Idle_1, so this one
    // has no slot.
    Add(data->idleAnimationCollection, ClipData("IdleC"));
    Add(data->walkAnimationCollection, ClipData("Walk"));
    auto& view = world.Monster(data, SharedController(), "Crawler");
    game::ControllerEvents events;
    AICharacterAnimator animator(events, view.Animations(), data.get());
    EXPECT_TRUE(world.log->Contains(engine::LogLevel::Error, "Animator doesn't contain motion [Idle_2]"));
    // The log names the object that carries the animator, which is the child "Model" and not the
    // root "Crawler".
    EXPECT_TRUE(world.log->Contains(engine::LogLevel::Error, "'Model'"));
    EXPECT_EQ(world.log->Count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(animator.GetOverrideController()->GetClip("Idle_1")->GetName(), "IdleB");
    // Walk clips belong to another collection, so the failed idle clip must not end the binding as
    // a whole.
    EXPECT_EQ(animator.GetOverrideController()->GetClip("Moving_Walk_0")->GetName(), "Walk");
}

TEST(AICharacterAnimatorEventsView, NamedEventsReachTheirHandlersWithTheirIds) {
    MonsterWorld world;
    // Needs no animator beside it, since the test hands the events over itself.
    auto& view = engine::GameObject::Create("Model").AddComponent<game::AICharacterAnimatorEventsView>();
    std::vector<std::string> heard;
    auto a = view.OnFootstepEvent.Connect([&] { heard.push_back("step"); });
    auto b = view.OnTauntEvent.Connect([&] { heard.push_back("taunt"); });
    auto c = view.OnDashEvent.Connect([&](const std::string& id) { heard.push_back("dash " + id); });
    auto d = view.OnMeleeAttackEvent.Connect([&](const std::string& id) { heard.push_back("melee " + id); });
    auto e = view.OnRangeAttackEvent.Connect([&](const std::string& id) { heard.push_back("range " + id); });
    // Footstep and taunt carry no id to their handlers; for the other three the event's parameter
    // is passed on as the id.
    for (const auto& event : {Event("OnFootstep", ""), Event("OnTaunt", ""), Event("OnDash", "lunge"),
                              Event("OnMeleeAttack", "claw"), Event("OnRangeAttack", "spit")})
        EXPECT_TRUE(view.ReceiveAnimationEvent(event));
    // An unknown function name is refused with false and calls no handler, so `heard` below still
    // has five entries.
    EXPECT_FALSE(view.ReceiveAnimationEvent(Event("OnJump", "")));
    EXPECT_EQ(heard, (std::vector<std::string>{"step", "taunt", "dash lunge", "melee claw", "range spit"}));
}

TEST(AIHurtBoxActivator, MapsAttackIdsToHurtBoxesAndSkipsRepeatsAndUnknownIds) {
    MonsterWorld world;
    auto& view = world.Monster(nullptr, nullptr, "Brute");
    // Only the melee event gives this box its id. The dash event repeats the same id without
    // causing a clash, and the footstep parameter must not be taken for an attack.
    auto& claw = world.HurtBox(view, Attack("Claw", {Event("OnMeleeAttack", "claw"), Event("OnDash", "claw"),
                                                     Event("OnFootstep", "ignored")}));
    auto& spit = world.HurtBox(view, Attack("Spit", {Event("OnRangeAttack", "")}), "SpitBox");
    // Claims an id that the first box already holds. The clash is logged and the first box keeps
    // it.
    world.HurtBox(view, Attack("Bite", {Event("OnMeleeAttack", "claw")}), "BiteBox");
    game::AIHurtBoxActivator activator(view.AnimatorEvents(), view.HurtBoxes(), view.GetName());

    EXPECT_TRUE(activator.IsMapped("claw"));
    // An empty attack id is an id like any other.
    EXPECT_TRUE(activator.IsMapped(""));
    EXPECT_FALSE(activator.IsMapped("ignored"));
    // Two ids are left from three boxes: "claw" and the empty one.
    EXPECT_EQ(activator.Count(), 2u);
    EXPECT_TRUE(
        world.log->Contains(engine::LogLevel::Error, "'Brute': the attack id 'claw' names two hurt boxes"));
    EXPECT_TRUE(world.log->Contains(engine::LogLevel::Error, "'BiteBox'"));

    // Calls the handler directly in place of a playing clip. With the delay at its default the box
    // is open when the call returns, with no step in between.
    view.AnimatorEvents()->OnMeleeAttack("claw");
    EXPECT_TRUE(claw.hurtbox->IsEnabled());
    EXPECT_FALSE(spit.hurtbox->IsEnabled());
    view.AnimatorEvents()->OnRangeAttack("");
    EXPECT_TRUE(spit.hurtbox->IsEnabled());
    // Unknown ids open nothing; after Dispose nothing is heard.
    claw.hurtbox->SetEnabled(false);
    // The box was shut by hand just before, so finding it open at the end could only come from one
    // of these later calls.
    view.AnimatorEvents()->OnMeleeAttack("tail");
    activator.Dispose();
    // The same id opened the box earlier, so its silence now is due to Dispose alone.
    view.AnimatorEvents()->OnMeleeAttack("claw");
    EXPECT_FALSE(claw.hurtbox->IsEnabled());
}

TEST(AIHurtBoxView, DamagesAUnitOncePerEntryWhileOpenAndNeverItsOwnMonster) {
    MonsterWorld world;
    auto& view = world.Monster(nullptr, nullptr, "Brute");
    // With a range of 5 to 15 the amount may vary, so the test checks the bounds and not one
    // value.
    auto& hurtBox = world.HurtBox(view, Attack("Claw", {}, {}, 5.0f, 15.0f));
    // Long enough to stay open over the 14 steps in which the player is hit, leaves and returns.
    hurtBox.duration = 1.0f;
    // Placed at the centre of the hurt box, which lies one up and one ahead of the monster.
    engine::GameObject& player = harness::Object("Player", {0.0f, 1.0f, 1.0f});
    auto& playerUnit = player.AddComponent<game::UnitView>();
    player.AddComponent<engine::physics::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    // The monster's own body reaches into the box too.
    view.GetGameObject().AddComponent<engine::physics::BoxCollider>().SetSize({2.0f, 4.0f, 4.0f});
    // The colliders already overlap during these steps, but the box is shut, so nothing may be
    // recorded yet.
    world.Steps(2);

    hurtBox.Trigger();
    world.Steps(10);
    ASSERT_EQ(world.damage->hits.size(), 1u) << "staying inside does not repeat";
    EXPECT_EQ(world.damage->hits[0].attacker, view.GetGameObject().GetComponent<game::UnitView>());
    EXPECT_EQ(world.damage->hits[0].receiver, &playerUnit);
    EXPECT_GE(world.damage->hits[0].amount, 5.0f);
    EXPECT_LE(world.damage->hits[0].amount, 15.0f);

    // The box ends near z 1.5, so z 10 is well outside. The steps after each move let physics
    // notice the exit and then the new entry.
    player.GetTransform().SetPosition({0.0f, 1.0f, 10.0f});
    world.Steps(2);
    player.GetTransform().SetPosition({0.0f, 1.0f, 1.0f});
    world.Steps(2);
    EXPECT_EQ(world.damage->hits.size(), 2u) << "a new entry hurts again";

    // Together with the earlier 14 steps this makes 64 since the trigger, which is past the
    // duration of one second.
    world.Steps(50);
    EXPECT_FALSE(hurtBox.hurtbox->IsEnabled()) << "closed after its duration";
}

TEST(AIHurtBoxView, OpensAfterItsDelayForItsDurationAndTheFirstEndingRoutineClosesIt) {
    MonsterWorld world;
    auto& view = world.Monster(nullptr, nullptr);
    auto& hurtBox = world.HurtBox(view, Attack("Claw", {}));
    hurtBox.delay = 0.1f;
    hurtBox.duration = 0.2f;
    hurtBox.Trigger();
    // Four steps stay short of the 0.1 s delay and six go past it, so a step lasts between about
    // 0.017 and 0.025 s.
    world.Steps(4);
    EXPECT_FALSE(hurtBox.hurtbox->IsEnabled()) << "still in its delay";
    world.Steps(2);
    EXPECT_TRUE(hurtBox.hurtbox->IsEnabled());
    // Counted at 0.02 s a step, the first routine opens at 0.1 and ends at 0.3. This one starts at
    // 0.12, opens at 0.22 and would end at 0.42. The check after 18 steps falls at 0.36, between
    // the two ends.
    hurtBox.Trigger();  // a second opening runs alongside
    world.Steps(12);
    EXPECT_FALSE(hurtBox.hurtbox->IsEnabled()) << "the first to end closes it for both";
    world.Steps(2);
    EXPECT_FALSE(hurtBox.hurtbox->IsEnabled());
}

TEST(AIDash, MapsNonEmptyDashIdsOfBothCollectionsAndLogsARepeat) {
    MonsterWorld world;
    auto data = std::make_shared<game::AIAgentData>();
    // One attack may carry several dash events; here only the one with a name counts.
    Add(data->meleeAttackCollection,
        Attack("Lunge", {Event("OnDash", "lunge"), Event("OnDash", "")}, {0, 0, 4}));
    Add(data->rangeAttackCollection,
        Attack("Hop", {Event("OnDash", "hop"), Event("OnMeleeAttack", "x")}, {0, 3, 0}));
    // Uses the id of an attack in the other collection. Ids are shared across melee and range, so
    // this is a repeat even though its dash differs.
    Add(data->rangeAttackCollection, Attack("Leap", {Event("OnDash", "lunge")}, {0, 9, 9}));
    auto& view = world.Monster(data, nullptr, "Jumper");
    game::AICharacterSinglePlayerFactory factory(nullptr, nullptr);
    view.Construct(factory);
    // The cast is unchecked. It holds because the single player factory builds this type, and
    // would have to change with the factory.
    auto& dash = static_cast<game::AICharacterLocal&>(view.GetCharacter()).GetDash();
    EXPECT_TRUE(dash.IsMapped("lunge"));
    EXPECT_TRUE(dash.IsMapped("hop"));
    EXPECT_FALSE(dash.IsMapped("")) << "an empty dash id is never mapped";
    EXPECT_FALSE(dash.IsMapped("x"));
    // "lunge" and "hop" remain; the empty id, the melee id and the repeat add nothing.
    EXPECT_EQ(dash.Count(), 2u);
    EXPECT_TRUE(
        world.log->Contains(engine::LogLevel::Error, "'Jumper': the dash id 'lunge' names two attacks"));
}

TEST(AIDash, ADashInTheAirIsAddedOnceInTheMonstersAxes) {
    MonsterWorld world;
    auto data = std::make_shared<game::AIAgentData>();
    // The dash is given in the monster's own axes, 5 along its forward. Turned by 90 degrees about
    // the vertical axis, forward points along +X.
    Add(data->meleeAttackCollection, Attack("Lunge", {Event("OnDash", "lunge")}, {0.0f, 0.0f, 5.0f}));
    auto& view = world.Monster(data, nullptr, "Jumper", {0.0f, 3.0f, 0.0f});
    // Facing +X: its forward dash goes along +X.
    view.GetTransform().SetRotation(engine::quat::Euler(0.0f, 90.0f, 0.0f));
    game::AICharacterSinglePlayerFactory factory(nullptr, nullptr);
    view.Construct(factory);
    // The motor probes for ground as it steps, so the check that the monster is airborne only
    // means something after it has run.
    world.Steps(2);
    ASSERT_FALSE(view.Motor()->Grounding().isStableOnGround);
    const float before = view.Motor()->TransientPosition().x;
    view.AnimatorEvents()->OnDash("lunge");
    // An unmapped id must be ignored; if it added a velocity too, the step below would show it.
    view.AnimatorEvents()->OnDash("unknown");
    world.Steps(1);
    const float firstStep = view.Motor()->TransientPosition().x - before;
    // At 0.02 s a step a speed of 5 covers 0.1, so half of that leaves room for drag but not for a
    // lost dash.
    EXPECT_GT(firstStep, 0.05f);
    EXPECT_NEAR(view.Motor()->TransientPosition().z, 0.0f, 1e-3f);
    // The velocity was added once: air drag and no input only slow it from there.
    world.Steps(1);
    // Taking off the start and the first step leaves the second step alone. A velocity added again
    // would make it clearly longer than the first.
    const float secondStep = view.Motor()->TransientPosition().x - before - firstStep;
    EXPECT_LE(secondStep, firstStep + 1e-4f);
}

TEST(AICharacterLocal, AssemblesTheBodyAndEnablesItsMotor) {
    MonsterWorld world;
    // The agent data is empty but not null: a monster without clips or attacks must still be
    // built.
    auto& view = world.Monster(std::make_shared<game::AIAgentData>(), SharedController());
    int constructed = 0;
    // Connected before Construct, because the event is raised during it and a later subscriber
    // would miss it.
    auto subscription = view.OnConstructedEvent.Connect([&] { ++constructed; });
    game::AICharacterSinglePlayerFactory factory(nullptr, nullptr);
    view.Construct(factory);
    auto& character = static_cast<game::AICharacterLocal&>(view.GetCharacter());
    EXPECT_EQ(constructed, 1);
    // The fixture switched the motor off, so it is the build that turned it on.
    EXPECT_TRUE(view.Motor()->IsEnabled());
    EXPECT_TRUE(character.GetCasts().IsOverlapProcessingDisabled());
    EXPECT_EQ(&view.GetController().Motor(), view.Motor());
    EXPECT_EQ(&view.GetAnimator(), &character.GetAnimator());

    // Driven by its inputs, it walks and turns to where it looks.
    game::AICharacterInputs inputs;
    inputs.MovingData.MoveVector = {1.0f, 0.0f, 0.0f};
    inputs.MovingData.LookVector = {1.0f, 0.0f, 0.0f};
    // Inputs are handed over before each step, the way a running brain would feed them.
    for (int i = 0; i < 30; ++i) {
        view.GetController().SetInputs(inputs);
        world.Steps(1);
    }
    EXPECT_GT(view.Motor()->TransientPosition().x, 1.0f);
    // A dot product above 0.9 means less than about 26 degrees off +X, so the turn need not be
    // finished.
    EXPECT_GT(engine::vec::Dot(view.Motor()->CharacterForward(), {1.0f, 0.0f, 0.0f}), 0.9f);
    // A ratio of 0.6 lies above the 0.45 at which running begins, so the animator reports a run
    // although the monster is walking.
    EXPECT_EQ(view.GetAnimator().GetMoveState(), AICharacterAnimator::MoveStateRun)
        << "walking at the default speed is 0.6 of the sprint speed";
}

TEST(AICharacterView, WithoutACharacterTheGettersNameTheBodyAndAMissingPartFailsTheBuild) {
    MonsterWorld world;
    auto& view = world.Monster(nullptr, nullptr, "Lurker");
    EXPECT_FALSE(view.HasCharacter());
    // Written out instead of using a throw macro because the message is checked too: it has to say
    // which body has no character.
    try {
        view.GetController();
        ADD_FAILURE() << "no character";
    } catch (const engine::NullReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("'Lurker'"), std::string::npos);
    }
    // The view root is taken away after the fixture set it, leaving one missing part as the cause
    // of the failure.
    view.viewRoot = nullptr;
    game::AICharacterSinglePlayerFactory factory(nullptr, nullptr);
    EXPECT_THROW(view.Construct(factory), engine::NullReferenceException);
    // A failed build must leave no half-made character behind, or the getters would stop reporting
    // that it is missing.
    EXPECT_FALSE(view.HasCharacter());
    // Destroying a body that never got its character does nothing.
    engine::Object::Destroy(&view.GetGameObject());
    world.Steps(1);
}

TEST(AICharacterInputs, LooksAlongTheFlattenedLookVectorAndMovesAsWritten) {
    game::AICharacterInputs inputs;
    inputs.MovingData.MoveVector = {0.0f, 0.5f, 2.0f};
    inputs.MovingData.LookVector = {3.0f, 4.0f, 0.0f};
    // The look vector (3, 4, 0) loses its upward part, becomes (3, 0, 0) and is scaled to length
    // 1, giving (1, 0, 0).
    const game::MovingData grounded = inputs.CalculateGroundedVectors(engine::vec::Up);
    // The move vector keeps its height and its length of more than 1; nothing is flattened or
    // clamped here.
    EXPECT_EQ(grounded.MoveVector, inputs.MovingData.MoveVector);
    EXPECT_NEAR(grounded.LookVector.x, 1.0f, 1e-5f);
    EXPECT_NEAR(grounded.LookVector.y, 0.0f, 1e-5f);
    const game::MovingData free = inputs.CalculateUngroundedVectors(engine::vec::Up);
    // Off the ground the look vector is passed through as written, with its upward part and its
    // length of 5.
    EXPECT_EQ(free.LookVector, inputs.MovingData.LookVector);
    // The divisor is the length of the move vector, the root of 0.25 + 4, and the expected value
    // is about 0.194.
    EXPECT_NEAR(inputs.CalculateLadderAxis(engine::vec::Forward), 0.4f / std::sqrt(4.25f), 1e-5f);
    inputs.MovingData.MoveVector = {0.0f, 0.0f, 0.0f};
    // A zero vector has no direction to scale, so the axis must be exactly 0 and not the result of
    // dividing by a zero length.
    EXPECT_EQ(inputs.CalculateLadderAxis(engine::vec::Forward), 0.0f);
}

}  // namespace
