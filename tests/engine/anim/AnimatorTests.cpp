/*
 * Drives animators through a small monster controller and checks parameters, transitions, speeds,
 * events, clip overrides and the validation of controllers and clips. The fixture writes the clips
 * and the controller as JSON into a scratch folder, loads them as assets and puts an Animator and
 * a Listener on one object. Tests set parameters, step the app in frames of 0.125 s and then read
 * the state or what the listener heard. A step that enters a state leaves its time at 0, so the
 * frame counts below start from the step after it. Lengths and event times are mostly multiples of
 * the frame, which allows exact comparisons.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/scene/GameObject.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::anim::AnimationClip;
using engine::anim::AnimationEvent;
using engine::anim::Animator;
using engine::anim::AnimatorController;
using engine::anim::AnimatorOverrideController;
using engine::anim::AnimatorState;

// Parameters are set and read by hash; these names must match the ones declared in kMonster.
const int32_t kSpeed = Animator::StringToHash("Speed");
const int32_t kMode = Animator::StringToHash("Mode");
const int32_t kDead = Animator::StringToHash("Dead");
const int32_t kAttack = Animator::StringToHash("Attack");
const int32_t kClipSpeed = Animator::StringToHash("ClipSpeed");

// Records the events it is given; `react` lets a test act inside a handler.
struct Listener : engine::Component, engine::anim::IAnimationEventReceiver {
    std::vector<std::string> heard;
    std::function<void(const std::string&)> react;

    // Records before reacting, so an event still counts as heard when the reaction throws.
    void Note(const std::string& what) {
        heard.push_back(what);
        if (react) react(what);
    }
    void OnFootstep() { Note("OnFootstep"); }
    void OnMeleeAttack(const std::string& id) { Note("OnMeleeAttack:" + id); }
    void OnAttackEnd() { Note("OnAttackEnd"); }
    void OnDied() { Note("OnDied"); }
    void OnYawn() { Note("OnYawn"); }

    // Looks the event's function name up in a table of handlers, with or without a string
    // argument. A name missing from the table, such as OnMystery, is left unhandled by this
    // component.
    bool ReceiveAnimationEvent(const AnimationEvent& event) override {
        static constexpr std::array handlers{
            engine::anim::Handler("OnFootstep", &Listener::OnFootstep),
            engine::anim::Handler("OnMeleeAttack", &Listener::OnMeleeAttack),
            engine::anim::Handler("OnAttackEnd", &Listener::OnAttackEnd),
            engine::anim::Handler("OnDied", &Listener::OnDied),
            engine::anim::Handler("OnYawn", &Listener::OnYawn),
        };
        return engine::anim::Dispatch(*this, handlers, event);
    }
};

// The tests show what the numbers select: a parameter without a type is a float, 1 is an integer,
// 2 a bool and 3 a trigger. Mode 0 tests a bool or trigger, mode 2 passes for Speed 1.0 against
// 0.5 and mode 3 for 0.2 against 0.5. Dead has no way out of its own. The test of broken
// controllers edits this text by exact substring and changes the first match, so spacing and order
// matter.
const char* kMonster = R"({"type": "AnimatorController", "fields": {
  "parameters": [{"name": "Speed"}, {"name": "Mode", "type": 1, "defaultInt": 2}, {"name": "Dead", "type": 2},
                 {"name": "Attack", "type": 3}, {"name": "ClipSpeed", "defaultFloat": 1}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": "data/clips/Idle_0", "transitions": [
      {"destination": "Run", "conditions": [{"parameter": "Speed", "mode": 2, "threshold": 0.5}]},
      {"destination": "Attack", "conditions": [{"parameter": "Attack", "mode": 0}]}]},
    {"name": "Run", "clip": "data/clips/Run_0", "speedParameter": "ClipSpeed", "transitions": [
      {"destination": "Idle", "conditions": [{"parameter": "Speed", "mode": 3, "threshold": 0.5}]}]},
    {"name": "Attack", "clip": "data/clips/Attack_0", "transitions": [
      {"destination": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Dead", "clip": "data/clips/Death_0"}],
  "anyStateTransitions": [{"destination": "Dead", "conditions": [{"parameter": "Dead", "mode": 0}]}]}})";

class Animation : public ::testing::Test {
protected:
    // At 0.125 s a frame, Idle and Death last 8 frames, Run and Attack 4. Idle and Run loop;
    // Attack and Death play once and carry an event exactly at their end. Run's events are
    // deliberately listed late one first, for the check of their sorting.
    Animation() {
        a.Write("data/clips/Idle_0", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true,
            "events": [{"time": 0.5, "functionName": "OnFootstep"}]}})");
        a.Write("data/clips/Run_0", R"({"type": "AnimationClip", "fields": {"length": 0.5, "loop": true,
            "events": [{"time": 0.25, "functionName": "OnFootstep"}, {"time": 0, "functionName": "OnFootstep"}]}})");
        a.Write("data/clips/Attack_0", R"({"type": "AnimationClip", "fields": {"length": 0.5,
            "events": [{"time": 0.25, "functionName": "OnMeleeAttack", "stringParameter": "claw"},
                       {"time": 0.5, "functionName": "OnAttackEnd"}]}})");
        a.Write("data/clips/Death_0", R"({"type": "AnimationClip", "fields": {"length": 1,
            "events": [{"time": 1, "functionName": "OnDied"}]}})");
        a.Write("data/anim/Monster", kMonster);
    }

    // The controller is assigned while the object is being built, before it is activated. The
    // listener sits on the same object, which is where the animator looks for receivers; the
    // optional out pointer hands it to the test.
    Animator& MakeAnimator(const std::string& name, std::shared_ptr<AnimatorController> controller,
                           Listener** listener = nullptr) {
        auto& object =
            harness::ObjectBuilder(name)
                .With<Animator>([&](Animator& animator) { animator.controller.asset = controller; })
                .With<Listener>()
                .Activate();
        if (listener) *listener = object.GetComponent<Listener>();
        return *object.GetComponent<Animator>();
    }

    Animator& MakeMonster(Listener** listener = nullptr) {
        return MakeAnimator("Monster", a.Load<AnimatorController>("data/anim/Monster"), listener);
    }

    animtest::AnimApp a;
};

TEST_F(Animation, ParametersAreAddressedByAStableNameHashAndKeepTheirType) {
    // The hash is FNV-1a, so it is the same in every process and may travel between peers.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
    // One FNV-1a step: the basis is xored with 0x61 and multiplied by 16777619, which keeps
    // 0xe40c292c in 32 bits. The empty name above has no step and stays at the basis.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));

    Animator& animator = MakeMonster();
    ASSERT_EQ(animator.ParameterCount(), 5u);
    EXPECT_EQ(animator.GetParameter(1).name, "Mode");
    // Defaults from the controller are readable before the first frame.
    EXPECT_EQ(animator.GetInteger(kMode), 2);
    EXPECT_EQ(animator.GetFloat(kClipSpeed), 1.0f);
    EXPECT_TRUE(animator.HasParameter(kDead));
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Jump")));

    animator.SetFloat(kSpeed, 0.25f);
    animator.SetInteger(kMode, -4);
    EXPECT_EQ(animator.GetFloat(kSpeed), 0.25f);
    EXPECT_EQ(animator.GetInteger(kMode), -4);

    // A wrong type or an unknown hash warns and changes nothing.
    animator.SetInteger(kSpeed, 9);
    animator.SetBool(Animator::StringToHash("Jump"), true);
    EXPECT_EQ(animator.GetFloat(kSpeed), 0.25f);
    EXPECT_TRUE(
        a.t.log->Contains(engine::LogLevel::Warning, "parameter 'Speed' of animator 'Monster' is a float"));
    EXPECT_TRUE(a.t.log->Contains(engine::LogLevel::Warning, "has no parameter with hash"));
    // Five parameters have the indices 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(animator.GetParameter(5), engine::ArgumentOutOfRangeException);
}

// The animator keeps its own parameter values beside a shared controller, so a controller that is
// changed and prepared again must make it take up the new layout.
TEST_F(Animation, AnimatorsBindAControllerAfreshWhenItIsPreparedAgain) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState idle;
    idle.name = "Idle";
    controller->states.push_back(idle);
    controller->Prepare();
    Animator& animator = MakeAnimator("Door", controller);
    EXPECT_EQ(animator.ParameterCount(), 0u);

    // New parameters are sized for, not read past the old values.
    controller->parameters.push_back({"Extra", engine::anim::AnimatorParameterType::Int, 0.0f, 5, false});
    controller->Prepare();
    // The animator was made when there were no parameters, so reading the default 5 here shows
    // that it has bound again without being told.
    EXPECT_EQ(animator.GetInteger(Animator::StringToHash("Extra")), 5);
    animator.SetInteger(Animator::StringToHash("Extra"), 3);
    EXPECT_EQ(animator.GetInteger(Animator::StringToHash("Extra")), 3);
    // No default state was named; the controller's single state is the one that plays.
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Idle"));
}

// Walks one monster through its states in sequence, so each block starts from the state and
// parameter values that the previous one left.
TEST_F(Animation, TransitionsFollowConditionsTriggersAndExitTimes) {
    Animator& animator = MakeMonster();
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");

    animator.SetFloat(kSpeed, 1.0f);
    a.t.app.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Run");
    animator.SetFloat(kSpeed, 0.2f);
    a.t.app.Step();
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");

    // A trigger is used up by the transition that tests it.
    animator.SetTrigger(kAttack);
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Attack"));
    EXPECT_FALSE(animator.IsTriggerSet(kAttack));
    // The attack (0.5 s) leaves once it has played through: exit time 1.
    a.t.app.StepFrames(3);
    EXPECT_TRUE(animator.IsInState("Attack"));
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateNormalizedTime(), 0.75);
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Idle"));

    // A trigger no transition of the current state tests waits for one that does.
    animator.SetFloat(kSpeed, 1.0f);
    a.t.app.Step();
    animator.SetTrigger(kAttack);
    // Run has no transition on Attack, so the trigger stays set over these frames.
    a.t.app.StepFrames(3);
    EXPECT_TRUE(animator.IsInState("Run"));
    EXPECT_TRUE(animator.IsTriggerSet(kAttack));
    animator.SetFloat(kSpeed, 0.0f);
    // A step takes one transition: this one goes from Run to Idle, and the waiting trigger is used
    // in the next.
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Idle"));
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Attack"));

    // From any state, and without restarting the state it leads to.
    animator.SetBool(kDead, true);
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Dead"));
    // Dead stays true, so the any-state condition holds in each of the five frames. An unchanged
    // count and a time of 5 x 0.125 = 0.625 show that the state is not entered again.
    const int64_t changes = animator.GetStateChangeCount();
    a.t.app.StepFrames(5);
    EXPECT_EQ(animator.GetStateChangeCount(), changes);
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateTime(), 0.625);

    // Play switches at once, without a step, and starts at the given time. An unknown name returns
    // false and changes nothing.
    EXPECT_TRUE(animator.Play("Idle", 0.5f));
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateTime(), 0.5);
    EXPECT_FALSE(animator.Play("Fly"));
    // Dead is still true, so the next step pulls the animator out of Idle again.
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Dead"));
}

// Sets the attack trigger in Update and reads the state in LateUpdate.
struct AttackProbe : engine::Component {
    Animator* animator = nullptr;
    std::string seenLate;
    void Update() override { animator->SetTrigger(kAttack); }
    void LateUpdate() override { seenLate = animator->GetCurrentStateName(); }
};

TEST_F(Animation, AnimatorsAdvanceAfterUpdatesAndBeforeLateUpdates) {
    Animator& animator = MakeMonster();
    auto& probe = harness::ObjectBuilder("Probe")
                      .With<AttackProbe>([&](AttackProbe& p) { p.animator = &animator; })
                      .Activate<AttackProbe>();
    // One frame is enough only in this order. Were the animator advanced before Update or after
    // LateUpdate, the probe would still read Idle.
    a.t.app.Step();
    EXPECT_EQ(probe.seenLate, "Attack");
}

TEST_F(Animation, SpeedsScaleTheStateTimeAndAStoppedAnimatorHoldsItsState) {
    Animator& animator = MakeMonster();
    animator.SetFloat(kSpeed, 1.0f);
    a.t.app.Step();
    ASSERT_TRUE(animator.IsInState("Run"));
    animator.SetFloat(kClipSpeed, 2.0f);
    // Two frames at double speed add 2 x 0.125 x 2 = 0.5 s.
    a.t.app.StepFrames(2);
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateTime(), 0.5);
    animator.SetFloat(kClipSpeed, -1.0f);  // counts as 0
    a.t.app.Step();
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateTime(), 0.5);
    animator.SetFloat(kClipSpeed, 1.0f);
    animator.speed = 0.5f;
    // The animator's speed multiplies the state's: 0.125 x 1 x 0.5 adds 0.0625. The time passes
    // Run's length of 0.5 without wrapping, so it counts over all loops.
    a.t.app.Step();
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateTime(), 0.5625);

    // Disabled, it neither advances nor forgets.
    animator.SetEnabled(false);
    // The value is stored while the animator is disabled, but its transition is taken only in the
    // first step after enabling.
    animator.SetFloat(kSpeed, 0.0f);
    a.t.app.StepFrames(4);
    EXPECT_DOUBLE_EQ(animator.GetCurrentStateTime(), 0.5625);
    animator.SetEnabled(true);
    a.t.app.Step();
    EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(Animation, EventsAreRaisedOncePerPassWithTheirStringParameter) {
    Listener* listener = nullptr;
    Animator& animator = MakeMonster(&listener);
    // Idle loops over 1 s with a step at 0.5: the steps of 0.5 and 1.5 fall in the first 20
    // frames (2.5 s), the one of 2.5 in the 21st.
    a.t.app.StepFrames(20);
    EXPECT_EQ(listener->heard.size(), 2u);
    a.t.app.Step();
    EXPECT_EQ(listener->heard.size(), 3u);

    listener->heard.clear();
    animator.SetTrigger(kAttack);
    a.t.app.Step();  // enters the attack
    // The third frame starts at 0.25 and raises the claw; the fourth ends at 0.5 and raises the
    // clip's last event, since a clip that does not loop has no later step to do it.
    a.t.app.StepFrames(4);
    // The event at the clip's end is raised before the exit-time transition leaves.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"OnMeleeAttack:claw", "OnAttackEnd"}));
    EXPECT_TRUE(animator.IsInState("Idle"));

    listener->heard.clear();
    animator.SetBool(kDead, true);
    a.t.app.Step();
    // 2.5 s is well past the end of the 1 s clip, yet it does not loop, so its end event comes
    // once.
    a.t.app.StepFrames(20);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"OnDied"}));

    // Run's events were given out of order in the file: they are raised in time order.
    auto run = a.Load<AnimationClip>("data/clips/Run_0");
    EXPECT_EQ(run->GetEvents()[0].time, 0.0f);
    EXPECT_EQ(run->GetEvents()[1].time, 0.25f);
}

// Two listeners share one object and both are given each event, the first throwing every time. The
// second must still hear everything, and the failure goes to the log.
TEST_F(Animation, ReceiversAreFoundByFunctionNameAndAFailingOneStopsNoOther) {
    auto clip = AnimationClip::Create(
        "Loop", 1.0f, true, {{0.0f, "OnFootstep", ""}, {0.25f, "OnMystery", ""}, {0.5, "OnYawn", ""}});
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState state;
    state.name = "Play";
    state.clip.asset = clip;
    controller->states.push_back(state);
    controller->Prepare();

    Listener* first = nullptr;
    Animator& animator = MakeAnimator("Body", controller, &first);
    auto& second = animator.GetGameObject().AddComponent<Listener>();
    first->react = [](const std::string&) { throw std::runtime_error("broken handler"); };

    // 24 frames are 3 s of a 1 s loop. The event at the start of a fourth pass would fall in frame
    // 25.
    a.t.app.StepFrames(24);  // three passes
    EXPECT_EQ(second.heard, (std::vector<std::string>{"OnFootstep", "OnYawn", "OnFootstep", "OnYawn",
                                                      "OnFootstep", "OnYawn"}));
    // The throwing listener is called again on later events, two in each of three passes.
    EXPECT_EQ(first->heard.size(), 6u);
    EXPECT_TRUE(
        a.t.log->Contains(engine::LogLevel::Error, "The animation event 'OnFootstep' on 'Body' failed"));
    // An event nobody handles is reported once.
    size_t mysteries = 0;
    // OnMystery comes up in all three passes, so a count of one shows that the warning is not
    // repeated.
    for (const auto& entry : a.t.log->Entries())
        mysteries += entry.message.find("'OnMystery'") != std::string::npos ? 1 : 0;
    EXPECT_EQ(mysteries, 1u);

    // A disabled receiver hears nothing.
    second.SetEnabled(false);
    second.heard.clear();
    // Eight frames are one full pass, so both known events come up while the receiver is disabled.
    a.t.app.StepFrames(8);
    EXPECT_TRUE(second.heard.empty());
}

TEST_F(Animation, AReceiverThatSwitchesTheStateEndsTheEventsOfThatStep) {
    Listener* listener = nullptr;
    Animator& animator = MakeMonster(&listener);
    animator.SetFloat(kSpeed, 1.0f);
    a.t.app.Step();
    ASSERT_TRUE(animator.IsInState("Run"));
    listener->react = [&](const std::string&) { animator.Play("Dead"); };
    // One step over the whole clip: the event at 0 switches the state, the one at 0.25 is not raised.
    animator.Advance(0.5f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"OnFootstep"}));
    EXPECT_TRUE(animator.IsInState("Dead"));
}

TEST_F(Animation, AnOverrideReplacesClipsByNameForItsAnimatorOnly) {
    Listener* overridden = nullptr;
    Listener* plain = nullptr;
    Animator& first = MakeMonster(&overridden);
    // Both animators use the same controller object, so a change made to the controller itself
    // would show in the second one too.
    Animator& second = MakeAnimator("Other", first.GetController(), &plain);

    auto overrides = std::make_shared<AnimatorOverrideController>(first.GetController());
    EXPECT_EQ(overrides->GetClipNames(),
              (std::vector<std::string>{"Idle_0", "Run_0", "Attack_0", "Death_0"}));
    // Clips are replaced under the name of the original, whatever the new one is called. A name
    // the controller does not use is refused with false.
    EXPECT_TRUE(
        overrides->SetClip("Idle_0", AnimationClip::Create("Yawning", 2.0f, true, {{1.0f, "OnYawn", ""}})));
    EXPECT_FALSE(overrides->SetClip("Idle_7", AnimationClip::Create("Nowhere", 1.0f)));
    EXPECT_EQ(overrides->GetClip("Idle_7"), nullptr);
    first.SetOverrideController(overrides);

    // In 1.5 s the 2 s replacement passes its event at 1 and stands at 0.75. The plain Idle passes
    // 0.5 and stands at 1.5 loops, with its second step due in the next frame.
    a.t.app.StepFrames(12);  // 1.5 s
    EXPECT_EQ(overridden->heard, (std::vector<std::string>{"OnYawn"}));
    EXPECT_EQ(plain->heard, (std::vector<std::string>{"OnFootstep"}));
    EXPECT_EQ(first.GetCurrentClip()->GetName(), "Yawning");
    EXPECT_DOUBLE_EQ(first.GetCurrentStateNormalizedTime(), 0.75);
    EXPECT_DOUBLE_EQ(second.GetCurrentStateNormalizedTime(), 1.5);

    // A null clip removes the replacement, and the animator shows the original again without a
    // step.
    overrides->SetClip("Idle_0", nullptr);
    EXPECT_EQ(first.GetCurrentClip()->GetName(), "Idle_0");
    EXPECT_EQ(overrides->GetClip("Idle_0")->GetName(), "Idle_0");
}

TEST_F(Animation, ControllersThatDoNotHoldTogetherFailToLoadWithTheReason) {
    // Each case is the monster controller with one thing broken.
    struct Case {
        const char* from;
        const char* to;
        const char* problem;
    };
    // Each row gives the text to find, its replacement and a part of the expected message. A row
    // breaks one rule and leaves the rest valid, so that no other problem is reported first.
    const Case cases[] = {
        {R"("destination": "Run")", R"("destination": "Walk")", "no state is named 'Walk'"},
        {R"({"parameter": "Attack", "mode": 0})", R"({"parameter": "Charge", "mode": 0})",
         "no parameter is named 'Charge'"},
        {R"({"parameter": "Speed", "mode": 2, "threshold": 0.5})", R"({"parameter": "Speed", "mode": 0})",
         "cannot test the float 'Speed'"},
        {R"({"parameter": "Dead", "mode": 0})", R"({"parameter": "Dead", "mode": 9})", "mode 9 cannot test"},
        {R"({"name": "Mode", "type": 1)", R"({"name": "Speed", "type": 1)", "'Speed' is declared twice"},
        {R"({"name": "Mode", "type": 1)", R"({"name": "Mode", "type": 7)", "unknown parameter type 7"},
        {R"({"name": "Dead", "clip")", R"({"name": "Idle", "clip")", "two states are named 'Idle'"},
        {R"("defaultState": "Idle")", R"("defaultState": "Sleep")", "no state is named 'Sleep'"},
        {R"("hasExitTime": true, "exitTime": 1)", R"("hasExitTime": false)",
         "needs a condition or an exit time"},
        {R"("hasExitTime": true, "exitTime": 1)", R"("hasExitTime": true, "exitTime": -1)",
         "exit time is 0 or more"},
        {R"("speedParameter": "ClipSpeed")", R"("speedParameter": "Mode")",
         "'Mode' is not a float parameter"},
        {R"("speedParameter": "ClipSpeed")", R"("speed": -2)", "speed is 0 or more"},
        {R"("data/clips/Death_0")", R"("data/other/Idle_0")", "another clip is also named 'Idle_0'"},
    };
    // For the last row: a second clip whose address also ends in Idle_0. Overrides find clips by
    // that name, so one controller may not use two different clips with it.
    a.Write("data/other/Idle_0", R"({"type": "AnimationClip", "fields": {"length": 3}})");
    // The unchanged controller must load, or the failures below would prove nothing about the
    // edits.
    ASSERT_EQ(a.Problem("data/anim/Monster"), "");
    for (const Case& c : cases) {
        std::string text = kMonster;
        const auto at = text.find(c.from);
        // Stops when kMonster no longer contains the text, since the row would otherwise test a
        // controller with nothing broken.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        // Each row reuses the same address; Write clears the asset cache, so the new text is the
        // one read.
        a.Write("data/anim/Broken", text);
        const std::string problem = a.Problem("data/anim/Broken");
        EXPECT_NE(problem.find("data/anim/Broken.json"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.to << "\n" << problem;
    }

    // A controller filled in code is checked the same way before it plays.
    auto controller = std::make_shared<AnimatorController>();
    // There are no states at all, so the default cannot be found. Prepare throws and the
    // controller stays unprepared.
    controller->defaultState = "Nowhere";
    EXPECT_THROW(controller->Prepare(), engine::AssetException);
    EXPECT_FALSE(controller->IsPrepared());
}

TEST_F(Animation, ClipsWithEventsOutsideThemFailToLoad) {
    struct Case {
        const char* fields;
        const char* problem;
    };
    // The bounds themselves are allowed: the fixture's clips have events at 0 and exactly at their
    // length. These rows lie just outside, leave out the function name or make the length
    // negative.
    const Case cases[] = {
        {R"({"length": 1, "events": [{"time": 1.5, "functionName": "OnStep"}]})", "lies within the clip"},
        {R"({"length": 1, "events": [{"time": -0.1, "functionName": "OnStep"}]})", "lies within the clip"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "an event needs a function name"},
        {R"({"length": -1})", "a clip's length is 0 or more seconds"},
    };
    for (const Case& c : cases) {
        // The row holds just the fields object, which is wrapped here into a complete clip asset.
        a.Write("data/clips/Broken", std::string(R"({"type": "AnimationClip", "fields": )") + c.fields + "}");
        EXPECT_NE(a.Problem("data/clips/Broken").find(c.problem), std::string::npos) << c.fields;
    }
}

}  // namespace
