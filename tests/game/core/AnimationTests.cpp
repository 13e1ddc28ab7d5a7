/*
 * Drives animation leaves and groups through an app stepped by hand, and compares the order of
 * their started, complete and stopped events with an expected list. The fixture opens a scene,
 * connects a journal to the runnables a test names, and turns seconds into whole frames at 60 a
 * second. A runnable has to be watched before it is run, because the journal holds just what is
 * raised after the connection. Where events would not show the effect, tests read the transform,
 * sprite, gradient or count of active tweens instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/animation/AnimationGroups.h"
#include "game/core/animation/AnimationUtilities.h"
#include "game/core/animation/TransformAnimations.h"
#include "game/core/animation/UiAnimations.h"
#include "harness/Journal.h"
#include "harness/ObjectBuilder.h"
#include "harness/TestApp.h"

namespace {

using namespace game;
using engine::GameObject;

// A scene with a journal of every runnable's events, named.
class Animations : public ::testing::Test {
protected:
    // Members are built before this body runs, so the app in t already exists when the current
    // scene manager is asked for a scene.
    Animations() { engine::SceneManager::Current().CreateScene("Screen"); }

    // The name is captured by value because the handlers outlive this call; the journal is reached
    // through the fixture, which outlives them.
    void Watch(AbstractRunnable& runnable, const std::string& name) {
        keep.push_back(runnable.Events().onStarted.Connect([this, name] { journal.Add(name + ".started"); }));
        keep.push_back(
            runnable.Events().onComplete.Connect([this, name] { journal.Add(name + ".complete"); }));
        keep.push_back(runnable.Events().onStopped.Connect([this, name] { journal.Add(name + ".stopped"); }));
    }

    // A leaf with no target to need: a float progress of the given length.
    AnimationFloatProgress& Progress(float duration) {
        auto& leaf = GameObject::Create("Progress").AddComponent<AnimationFloatProgress>();
        leaf.parameters.duration = duration;
        return leaf;
    }

    // Group cannot be deduced from the arguments, so callers name it. Children are added in the
    // order given, which is the order a sequence plays them; an empty list leaves a group with
    // nothing to wait for.
    template <class Group>
    Group& MakeGroup(std::vector<AbstractRunnable*> children) {
        auto& group = GameObject::Create("Group").AddComponent<Group>();
        for (auto* child : children) group.animations.emplace_back(child);
        return group;
    }

    // Adding a half rounds to the nearest frame: 0.25 s gives 15.5, cut to 15. Without it, a
    // product a hair under a whole number would lose a frame.
    void Seconds(float seconds) { t.app.StepFrames(static_cast<int64_t>(seconds * 60.0f + 0.5f)); }

    // Members are destroyed in reverse order: the subscriptions go first, while the journal their
    // handlers write to and the app are still there.
    harness::TestApp t;
    harness::Journal journal;
    std::vector<engine::Subscription> keep;
};

TEST_F(Animations, EmptyGroupsStartAndCompleteInsideRun) {
    auto& parallel = MakeGroup<AnimationParallelGroup>({});
    auto& sequence = MakeGroup<AnimationSequenceGroup>({});
    Watch(parallel, "p");
    Watch(sequence, "s");
    // No frame is stepped in this test, so all four events have to be raised inside the two Run
    // calls.
    parallel.Run();
    sequence.Run();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.started", "p.complete", "s.started", "s.complete"}));
}

TEST_F(Animations, AParallelGroupStartsOnceAndCompletesAfterItsLastChild) {
    auto& a = Progress(0.1f);
    auto& b = Progress(0.2f);
    auto& c = Progress(0.3f);
    auto& group = MakeGroup<AnimationParallelGroup>({&a, &b, &c});
    Watch(group, "group");
    Watch(c, "c");
    group.Run();
    // 15 frames: a (6) and b (12) are over, c (18) is not, so the group must still be waiting
    // although two of its three children have completed.
    Seconds(0.25f);
    // The group starts with its first child, before the others.
    EXPECT_EQ(journal, (std::vector<std::string>{"group.started", "c.started"}));
    // 12 more frames make 27, past the 18 that c needs.
    Seconds(0.2f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"group.started", "c.started", "c.complete", "group.complete"}));
}

TEST_F(Animations, ASequenceRunsEachChildFromTheCompletionOfTheOneBefore) {
    auto& a = Progress(0.1f);
    auto& b = Progress(0.1f);
    auto& group = MakeGroup<AnimationSequenceGroup>({&a, &b});
    Watch(a, "a");
    Watch(b, "b");
    Watch(group, "group");
    group.Run();
    Seconds(0.5f);
    // The first child's start is journalled ahead of the group's, and b starts after a has
    // completed. The two children need about 12 frames together; the 30 stepped leave room for the
    // handover.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.started", "group.started", "a.complete", "b.started",
                                                 "b.complete", "group.complete"}));
}

TEST_F(Animations, AChildWithoutATargetCompletesAtOnceSoTheSequenceGoesOn) {
    auto& untargeted = GameObject::Create("Scale").AddComponent<AnimationChangeLocalScale>();
    // With no element set, this full second must not be waited for: the 18 frames stepped below
    // cover b's 6 but not 60 more.
    untargeted.parameters.duration = 1.0f;
    auto& b = Progress(0.1f);
    auto& group = MakeGroup<AnimationSequenceGroup>({&untargeted, &b});
    Watch(group, "group");
    group.Run();
    Seconds(0.3f);
    EXPECT_EQ(journal, (std::vector<std::string>{"group.started", "group.complete"}));
}

TEST_F(Animations, StopReportsStoppedAndNeverCompletes) {
    auto& a = Progress(1.0f);
    auto& group = MakeGroup<AnimationParallelGroup>({&a});
    Watch(a, "a");
    Watch(group, "group");
    // Never run: stops no child (it has not subscribed to them yet) but still reports.
    group.Stop();
    EXPECT_EQ(journal, (std::vector<std::string>{"group.stopped"}));
    journal.Clear();

    group.Run();
    // 12 of the child's 60 frames, so Stop finds it in mid-run and both child and group report.
    Seconds(0.2f);
    group.Stop();
    // Steps well past the child's one second, so a tween that had survived Stop would have had
    // time to add a complete event.
    Seconds(2.0f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.started", "group.started", "a.stopped", "group.stopped"}));
}

TEST_F(Animations, ASecondRunLeavesNoTweenBeyondTheReachOfStop) {
    // Five seconds keep both tweens from ending by themselves: just 12 frames pass before the
    // count.
    auto& leaf = Progress(5.0f);
    leaf.Run();
    Seconds(0.1f);
    leaf.Run();
    Seconds(0.1f);
    // The second Run adds a tween beside the first instead of replacing it, so the leaf has to
    // keep hold of both for Stop to end them.
    EXPECT_EQ(engine::tween::TweenSystem::Of(t.app).ActiveCount(), 2);
    leaf.Stop();
    t.app.Step();
    EXPECT_EQ(engine::tween::TweenSystem::Of(t.app).ActiveCount(), 0);
}

TEST_F(Animations, FinishStatesAreSetWithoutEventsAndInactiveObjectsAreForcedThere) {
    auto& target = GameObject::Create("Panel");
    auto& scale = target.AddComponent<AnimationChangeLocalScale>();
    scale.element = &target.GetTransform();
    scale.parameters.duration = 1.0f;
    Watch(scale, "scale");
    scale.SetStartState();
    EXPECT_EQ(target.GetTransform().GetLocalScale(), engine::Vector3(0, 0, 0));
    scale.SetFinishState();
    EXPECT_EQ(target.GetTransform().GetLocalScale(), engine::Vector3(1, 1, 1));

    // Back to the start scale, so the finish scale read at the end has to come from RunOrForce.
    scale.SetStartState();
    target.SetActive(false);
    // On an inactive object the leaf is put into its finish state instead of being run, which is
    // why the journal stays empty even after two seconds.
    AnimationsShorts::RunOrForce(scale);
    Seconds(2.0f);
    EXPECT_EQ(target.GetTransform().GetLocalScale(), engine::Vector3(1, 1, 1));
    EXPECT_TRUE(journal.Empty());
}

TEST_F(Animations, UnknownEasingNamesUseTheInOutCurve) {
    // The values sit just below the range, just past its 13 entries (0 to 12), and far outside.
    for (int value : {-1, 13, 100})
        EXPECT_EQ(EasingMap::GetEasing(static_cast<EasingName>(value)), engine::tween::Ease::InOutQuad)
            << value;
    // A known name must keep its own curve, which shows that the fallback does not answer for all
    // of them.
    EXPECT_EQ(EasingMap::GetEasing(EasingName::EaseOutStrong), engine::tween::Ease::OutQuart);
    EXPECT_EQ(EasingMap::Easings.size(), 13u);
}

TEST_F(Animations, GradientColoursNeverOvershootTheirFinish) {
    auto& object = GameObject::Create("Gradient");
    auto& gradient = object.AddComponent<engine::ui::GradientEffect>();
    auto& leaf = object.AddComponent<UIAnimationChangeGradientColor>();
    leaf.element = &gradient;
    leaf.topColorStart = {0, 0, 0, 1};
    leaf.topColorFinish = {1, 0.5f, 0, 1};
    leaf.bottomColorStart = {0, 0, 1, 1};
    leaf.bottomColorFinish = {0, 0, 0, 1};
    leaf.parameters.duration = 0.5f;
    // A back ease runs past its end value before settling. Unclamped, it would carry red above 1,
    // green above 0.5 and blue below 0.
    leaf.parameters.easingName = EasingName::EaseOutBack;
    leaf.Run();
    // 40 frames outlast the 30 of the half second, so both the overshoot and the settled end are
    // covered.
    for (int frame = 0; frame < 40; ++frame) {
        t.app.Step();
        EXPECT_LE(gradient.color1.r, 1.0f);
        // Green finishes at 0.5, inside the usual 0 to 1 range, so clamping the colour alone would
        // not pass; the limit is the finish value itself.
        EXPECT_LE(gradient.color1.g, 0.5f);
        EXPECT_GE(gradient.color2.b, 0.0f);
    }
    EXPECT_FLOAT_EQ(gradient.color1.r, 1.0f);
    EXPECT_FLOAT_EQ(gradient.color2.b, 0.0f);
}

TEST_F(Animations, ASpriteSwitchesOnlyAtTheEndsOfItsPass) {
    auto& object = GameObject::Create("Icon");
    auto& image = object.AddComponent<engine::ui::Image>();
    // A third sprite, different from both ends of the pass, makes the moment of the first switch
    // visible.
    image.SetSprite("idle");
    auto& leaf = object.AddComponent<UIAnimationChangeImageSprite>();
    leaf.image = &image;
    leaf.startSprite = "open";
    leaf.finishSprite = "closed";
    leaf.parameters.duration = 0.5f;
    Watch(leaf, "sprite");
    leaf.Run();
    EXPECT_EQ(image.GetSprite(), "idle");  // the pass begins with the next frame's tweens
    t.app.Step();
    EXPECT_EQ(image.GetSprite(), "open");
    EXPECT_EQ(journal, (std::vector<std::string>{"sprite.started"}));
    // 19 of 30 frames are done here, past the middle, and the start sprite must still show. The
    // next 18 bring it to 37, past the end.
    Seconds(0.3f);
    EXPECT_EQ(image.GetSprite(), "open");
    Seconds(0.3f);
    EXPECT_EQ(image.GetSprite(), "closed");
    EXPECT_EQ(journal, (std::vector<std::string>{"sprite.started", "sprite.complete"}));
}

TEST_F(Animations, PlaceholderLeavesStillReportWithoutTheirImage) {
    auto& leaf = GameObject::Create("Flash").AddComponent<UIAnimationChangeImageColor>();
    leaf.parameters.duration = 0.2f;
    Watch(leaf, "flash");
    leaf.Run();
    Seconds(0.4f);
    // Stop comes after the leaf has completed and is still reported.
    leaf.Stop();
    EXPECT_EQ(journal, (std::vector<std::string>{"flash.started", "flash.complete", "flash.stopped"}));
}

TEST_F(Animations, ADestroyedLoopingLeafStopsItsTween) {
    auto& object = GameObject::Create("Spinner");
    auto& leaf = object.AddComponent<AnimationRotateTransform>();
    leaf.element = &object.GetTransform();
    leaf.amount = {0, 90, 0};
    leaf.parameters.duration = 0.5f;
    leaf.parameters.loopType = 1;
    Watch(leaf, "spin");
    leaf.Run();
    // 66 frames at 30 a pass: two passes are complete and the third is under way, so a tween is
    // alive when the leaf is destroyed.
    Seconds(1.1f);
    EXPECT_EQ(journal.Count("spin.complete"), 2u);  // each pass of a loop reports
    // Destroys the component alone; its object and the transform it turns remain.
    engine::Object::Destroy(&leaf);
    t.app.Step();
    EXPECT_EQ(journal.Count("spin.stopped"), 1u);
    EXPECT_EQ(engine::tween::TweenSystem::Of(t.app).ActiveCount(), 0);
}

TEST_F(Animations, AStarterRunsWhenEnabledAndStopsWhenDisabled) {
    auto& leaf = Progress(1.0f);
    Watch(leaf, "leaf");
    // The runnable is assigned in With, ahead of Activate, so the starter already has it when it
    // becomes enabled.
    auto& starter = harness::ObjectBuilder("Starter")
                        .With<AnimationStarter>([&](AnimationStarter& s) { s.runnable = &leaf; })
                        .Activate<AnimationStarter>();
    t.app.Step();
    // The leaf sits on another object, which stays active, so its stop has to come from the
    // starter being disabled.
    starter.GetGameObject().SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf.started", "leaf.stopped"}));
}

TEST_F(Animations, AWaitGroupRunsWhatWaitsOnceEveryRunnableHasCompleted) {
    auto& a = Progress(0.1f);
    auto& b = Progress(0.3f);
    auto& after = Progress(1.0f);
    Watch(after, "after");
    AnimationsWaitGroup wait({engine::Ref<AbstractRunnable>(&a), engine::Ref<AbstractRunnable>(&b)});
    // Subscribed before either runnable is started, so that no completion can be missed.
    wait.Subscribe();
    wait.Run(a);
    wait.Run(b);
    int called = 0;
    // A waiting runnable and a waiting callback do not displace each other: both this one and the
    // first callback are served, while the second callback is dropped.
    wait.RunAfterAll(after);
    wait.RunAfterAll([&] { ++called; });
    wait.RunAfterAll([&] { called += 10; });  // ignored: one already waits
    // After 12 frames a (6) is done and b (18) is not, so nothing may have run yet; 12 more take
    // it past b.
    Seconds(0.2f);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(journal.Empty());
    Seconds(0.2f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"after.started"}));
    // With nothing running, both run at once.
    wait.RunAfterAll([&] { called += 100; });
    // Goes from 1 to 101 without a frame being stepped. The runnable started above is still going,
    // but it is not one of the two waited for.
    EXPECT_EQ(called, 101);
}

}  // namespace
