/*
 * Pins down when routines run within a frame and what ends them. StartRoutine runs a routine up to
 * its first co_await at once; after that the runner resumes it while the application is stepped,
 * at the point its wait asks for. Most tests let routines write to a log, step a known number of
 * frames and compare the whole log, so both order and count are checked. Endings are covered as
 * well: finishing, stopping by handle, exceptions, a host that is deactivated or destroyed, and
 * shutdown. RunningCount shows whether the runner has let go of a routine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routines/RoutineHost.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;

// Frames and fixed steps are both 0.1 s here, so a wait in seconds turns into a small number of
// frames: 0.25 s is over on the third. The settings go in through the TestApp constructor, which
// is why the application is held by pointer and made in the body.
class Routines : public ::testing::Test {
protected:
    Routines() {
        engine::ApplicationSettings s;
        s.frameTime = 0.1f;
        s.fixedDeltaTime = 0.1f;
        t = std::make_unique<harness::TestApp>(s);
        engine::SceneManager::Current().CreateScene("Test");
        host = &GameObject::Create("Host").AddComponent<engine::RoutineHost>();
    }
    std::unique_ptr<harness::TestApp> t;
    engine::RoutineHost* host = nullptr;
    std::vector<std::string> log;
};

// The coroutine keeps just a reference to the log, so the log has to outlive the routine. The
// frame number in each entry shows in which step it was written.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("step1");
    co_await engine::NextFrame();
    log.push_back("step2@" + std::to_string(engine::Time::FrameCount()));
    co_await engine::NextFrame();
    log.push_back("step3@" + std::to_string(engine::Time::FrameCount()));
}

TEST_F(Routines, FirstStepRunsInsideStartAndLaterStepsOncePerFrame) {
    host->StartRoutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"step1"}));
    // The routine ends in the second frame. The third step shows that nothing runs again after
    // that.
    t->app.StepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"step1", "step2@1", "step3@2"}));
    EXPECT_EQ(engine::RoutineRunner::Current().RunningCount(), 0u);
}

TEST_F(Routines, NextFrameResumesAfterTheTickPhaseAndEndOfFrameAfterLateUpdate) {
    t->app.AddPhaseHook(engine::FramePhase::Tick, [&] { log.push_back("tick"); });
    t->app.AddPhaseHook(engine::FramePhase::LateTick, [&] { log.push_back("late"); });
    // The log comes in as a parameter and not as a capture. Parameters are stored in the coroutine
    // itself, while captures stay in the lambda object and are gone once that is.
    auto routine = [](std::vector<std::string>& l) -> Routine {
        co_await engine::NextFrame();
        l.push_back("resumed");
        co_await engine::WaitForEndOfFrame();
        l.push_back("end-of-frame");
    };
    host->StartRoutine(routine(log));
    t->app.Step();
    // All four entries come from a single step, so both waits were met within the same frame, in
    // the order of its phases.
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "resumed", "late", "end-of-frame"}));
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroAndRealtimeWaitsDoNot) {
    auto wait = [](std::vector<std::string>& l, bool real) -> Routine {
        if (real)
            co_await engine::WaitForSecondsRealtime(0.25f);
        else
            co_await engine::WaitForSeconds(0.25f);
        l.push_back(real ? "real" : "scaled");
    };
    engine::Time::SetTimeScale(0.0f);
    host->StartRoutine(wait(log, false));
    host->StartRoutine(wait(log, true));
    // Ten frames are 1 s, well past 0.25 s. The scaled wait has still gained nothing, because each
    // of those frames counted as 0 s of game time.
    t->app.StepFrames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    engine::Time::SetTimeScale(1.0f);
    // Two frames at normal speed are 0.2 s, short of 0.25 s; the step after them makes 0.3 s and
    // ends the wait.
    t->app.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(Routines, WaitUntilTestsOncePerFrame) {
    int calls = 0;
    bool ready = false;
    // This routine reads its captures through the lambda object each time it resumes, so the
    // lambda is a named local that lives longer than the routine. Calling a temporary lambda here
    // would leave the routine reading a dead object.
    auto routine = [&]() -> Routine {
        co_await engine::WaitUntil([&] {
            ++calls;
            return ready;
        });
        log.push_back("done");
    };
    host->StartRoutine(routine());
    t->app.StepFrames(3);
    // Three frames give exactly three calls, so starting the routine does not test the condition;
    // the first test comes with the first frame.
    EXPECT_EQ(calls, 3);
    ready = true;
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(Routines, StopByHandleNeverRunsTheRestAndDestroysLocals) {
    auto tracker = std::make_shared<int>(0);
    std::weak_ptr<int> watch = tracker;
    auto routine = []([[maybe_unused]] std::shared_ptr<int> held, std::vector<std::string>& l) -> Routine {
        l.push_back("before");
        co_await engine::NextFrame();
        l.push_back("after");
    };
    // The pointer is moved into the coroutine's parameter, which makes the routine the sole owner
    // of the int. The weak pointer therefore expires as soon as the coroutine is destroyed.
    RoutineHandle handle = host->StartRoutine(routine(std::move(tracker), log));
    EXPECT_TRUE(handle.IsRunning());
    host->StopRoutine(handle);
    EXPECT_FALSE(handle.IsRunning());
    // Checked before another step, so stopping has to destroy the coroutine at once and not leave
    // it for the next frame.
    EXPECT_TRUE(watch.expired());
    t->app.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    host->StopRoutine(handle);  // stopping twice does nothing
}

TEST_F(Routines, ARoutineCanStopItself) {
    RoutineHandle handle;
    auto routine = [&]() -> Routine {
        // The first step runs inside StartRoutine, before its result has been assigned to handle.
        // Without this wait the routine would try to stop itself through an empty handle.
        co_await engine::NextFrame();
        host->StopRoutine(handle);
        // The routine is still executing when it stops itself, so it runs on to this wait and is
        // then not resumed.
        co_await engine::NextFrame();
        log.push_back("unreachable");
    };
    handle = host->StartRoutine(routine());
    t->app.StepFrames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine::RoutineRunner::Current().RunningCount(), 0u);
}

TEST_F(Routines, DestroyingTheHostEndsItsRoutines) {
    auto routine = [](std::vector<std::string>& l) -> Routine {
        for (;;) {
            co_await engine::NextFrame();
            l.push_back("tick");
        }
    };
    host->StartRoutine(routine(log));
    t->app.Step();
    engine::Object::Destroy(&host->GetGameObject());
    t->app.StepFrames(3);
    // One entry is from the step before the destroy and one from the frame that carried it out.
    // The two frames after that add none.
    EXPECT_EQ(log.size(), 2u);  // the frame of the destroy still ran it once
    EXPECT_EQ(engine::RoutineRunner::Current().RunningCount(), 0u);
}

TEST_F(Routines, DeactivatingTheHostObjectStopsItsRoutinesButDisablingTheComponentDoesNot) {
    auto routine = [](std::vector<std::string>& l, std::string name) -> Routine {
        for (;;) {
            co_await engine::NextFrame();
            l.push_back(name);
        }
    };
    host->StartRoutine(routine(log, "a"));
    host->SetEnabled(false);
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    host->GetGameObject().SetActive(false);
    t->app.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // An inactive host cannot start routines.
    EXPECT_FALSE(host->StartRoutine(routine(log, "b")).IsValid());
    // A refused start does not throw: the caller gets an invalid handle and the log an error.
    EXPECT_TRUE(t->log->Contains(engine::LogLevel::Error, "inactive"));
}

// A subclass's own disable and destroy callbacks, written without calling the base class,
// cannot keep the host's routines running after it goes.
struct ForgetfulHost : engine::RoutineHost {
    int disabled = 0;
    int destroyed = 0;
    void OnDisable() override { ++disabled; }
    void OnDestroy() override { ++destroyed; }
};

TEST_F(Routines, HostCleanUpSurvivesSubclassOverrides) {
    // The two endings differ in when they act: deactivating takes effect within the call, while a
    // destroy waits for the end of the frame.
    const std::vector<std::pair<const char*, std::function<void(ForgetfulHost&)>>> endings = {
        {"deactivate", [](ForgetfulHost& h) { h.GetGameObject().SetActive(false); }},
        {"destroy", [](ForgetfulHost& h) { engine::Object::Destroy(&h.GetGameObject()); }},
    };
    auto routine = [](std::vector<std::string>& l) -> Routine {
        for (;;) {
            co_await engine::NextFrame();
            l.push_back("tick");
        }
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        log.clear();
        auto& own = GameObject::Create(name).AddComponent<ForgetfulHost>();
        own.StartRoutine(routine(log));
        end(own);
        // A destroy is carried out at the end of the frame; that frame may still run it once.
        t->app.Step();
        // Cleared again to drop the entry that a pending destroy may still have allowed, so that
        // just the two frames below are judged.
        log.clear();
        t->app.StepFrames(2);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(engine::RoutineRunner::Current().RunningCount(), 0u);
    }
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner-start");
    co_await engine::NextFrame();
    log.push_back("inner-end");
}

TEST_F(Routines, NestedRoutineStartsAtOnceAndTheOuterGoesOnWhenItEnds) {
    auto outer = [](std::vector<std::string>& l) -> Routine {
        l.push_back("outer-start");
        // Awaiting a routine runs its first step at once, so both start entries are in the log
        // before StartRoutine returns. When Inner ends, the outer routine goes on in that same
        // frame, hence "outer-end@1" and not "@2".
        co_await Inner(l);
        l.push_back("outer-end@" + std::to_string(engine::Time::FrameCount()));
    };
    host->StartRoutine(outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end@1"}));
}

TEST_F(Routines, WaitingOnAnotherRoutineByHandle) {
    auto slow = [](std::vector<std::string>& l) -> Routine {
        co_await engine::WaitForSeconds(0.2f);
        l.push_back("slow-done");
    };
    // At 0.1 s a frame the 0.2 s wait takes about two frames. Four are stepped below, which leaves
    // room for rounding and for the waiter to be resumed.
    RoutineHandle slowHandle = host->StartRoutine(slow(log));
    auto waiter = [](RoutineHandle h, std::vector<std::string>& l) -> Routine {
        co_await h;
        l.push_back("waiter-done");
    };
    host->StartRoutine(waiter(slowHandle, log));
    t->app.StepFrames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"slow-done", "waiter-done"}));
}

TEST_F(Routines, AnExceptionEndsTheRoutineAndIsLogged) {
    auto failing = []() -> Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("broken step");
    };
    auto outer = [&](std::vector<std::string>& l) -> Routine {
        // The exception leaves the inner routine through this co_await and ends the outer one too.
        // It is then logged and goes no further, otherwise StepFrames would throw into the test.
        co_await failing();
        l.push_back("unreachable");
    };
    host->StartRoutine(outer(log));
    t->app.StepFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(t->log->Contains(engine::LogLevel::Error, "broken step"));
    EXPECT_EQ(engine::RoutineRunner::Current().RunningCount(), 0u);
}

TEST_F(Routines, RoutinesStartedInsideARoutineRunTheirFirstStepAtOnce) {
    auto child = [](std::vector<std::string>& l) -> Routine {
        l.push_back("child-first");
        co_await engine::NextFrame();
        l.push_back("child-second@" + std::to_string(engine::Time::FrameCount()));
    };
    auto parent = [&](std::vector<std::string>& l) -> Routine {
        co_await engine::NextFrame();
        // The child starts in frame 1, while the parent is being resumed. Its own NextFrame has to
        // wait for frame 2, even though it was added in the middle of frame 1.
        host->StartRoutine(child(l));
        l.push_back("parent-after-start");
    };
    host->StartRoutine(parent(log));
    t->app.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"child-first", "parent-after-start", "child-second@2"}));
}

struct Target : engine::Component {
    // Stays false throughout the test, so the wait cannot end in the normal way and resumed must
    // stay false.
    bool ready = false;
};

Routine WaitForTarget(engine::Ref<Target> target, bool* resumed) {
    // Predicates that own captures are named first (see WaitablePredicate).
    auto ready = [target] { return target->ready; };
    co_await engine::WaitUntil(ready);
    *resumed = true;
}

TEST_F(Routines, AWaitConditionThatThrowsEndsTheRoutineInsteadOfTheFrame) {
    auto& go = GameObject::Create("Target");
    auto& target = go.AddComponent<Target>();
    bool resumed = false;
    auto handle = host->StartRoutine(WaitForTarget(engine::Ref<Target>(target), &resumed));
    t->app.Step();
    engine::Object::Destroy(&go);
    // The destroy is carried out at the end of this frame, so the step after it is bound to meet
    // the empty Ref.
    t->app.Step();
    EXPECT_NO_THROW(t->app.Step());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(t->log->Contains(engine::LogLevel::Error, "wait condition failed"));
}

// One named predicate serves both waits, the first ending when the value becomes 1 and the second
// when it stops being 1. The parameter and the predicate each hold a share of the value for as
// long as the coroutine exists.
Routine WaitOnNamedOwningPredicate(std::shared_ptr<int> value) {
    auto ready = [value] { return *value == 1; };
    co_await engine::WaitUntil(ready);
    co_await engine::WaitWhile(ready);
}

TEST_F(Routines, PredicatesThatOwnCapturesAreNamedAndReleaseThemOnce) {
    auto value = std::make_shared<int>(0);
    auto handle = host->StartRoutine(WaitOnNamedOwningPredicate(value));
    t->app.StepFrames(2);
    *value = 1;
    // With the value at 1 the first wait ends and the second one begins, so the routine is still
    // running.
    t->app.StepFrames(2);
    EXPECT_TRUE(handle.IsRunning());  // now waiting while it holds
    *value = 0;
    t->app.StepFrames(2);
    EXPECT_FALSE(handle.IsRunning());
    // Only the test's own pointer is left. A copy that was not released would keep the count above
    // 1. This has to come before the lambda below, which takes a share of its own.
    EXPECT_EQ(value.use_count(), 1);

    // g++ 12 destroys a temporary built inside a co_await operand twice, so a temporary
    // predicate that owns captures does not compile; one that owns nothing does.
    auto owning = [value] { return true; };
    auto borrowing = [&value] { return value != nullptr; };
    // The plain type stands for a temporary predicate and the reference type for a named one. The
    // same lambda is thus refused as the first and accepted as the second. A std::function is
    // refused as a temporary whatever it holds, since its type does not show whether it owns
    // anything.
    static_assert(!engine::routines_detail::WaitablePredicate<decltype(owning)>);
    static_assert(engine::routines_detail::WaitablePredicate<decltype(owning)&>);
    static_assert(engine::routines_detail::WaitablePredicate<decltype(borrowing)>);
    static_assert(!engine::routines_detail::WaitablePredicate<std::function<bool()>>);
}

// There is no wait in here, so if the routine runs at all it sets the flag within its first step,
// inside StartRoutine. The co_return is what makes the function a coroutine.
Routine MarkRan(bool* ran) {
    *ran = true;
    co_return;
}

// Starts a routine from its destroy callback, as a fade-out would.
struct StartsWhenDestroyed : engine::RoutineHost {
    bool* ran = nullptr;
    void OnDestroy() override { StartRoutine(MarkRan(ran)); }
};

TEST(RoutinesAtShutdown, NothingStartsOnceTearDownBegan) {
    // Whether the runner exists before tear-down or is first made by the destroy callback
    // (after the shutdown step that ends every routine), no routine may run a step then.
    for (const bool runnerBeforeShutdown : {true, false}) {
        SCOPED_TRACE(runnerBeforeShutdown ? "runner made before" : "runner made during tear-down");
        // Declared outside the block because the destroy callback writes through this pointer
        // while the application is being torn down at the closing brace.
        bool ran = false;
        {
            harness::TestApp t;
            engine::SceneManager::Current().CreateScene("Test");
            GameObject::Create("Fader").AddComponent<StartsWhenDestroyed>().ran = &ran;
            // Asking for the current runner is enough to create it. In the other case the first
            // request comes from StartRoutine, inside the destroy callback.
            if (runnerBeforeShutdown) engine::RoutineRunner::Current();
        }
        EXPECT_FALSE(ran);
    }
}

}  // namespace
