/*
 * Drives a whole application frame by frame through a test harness and checks what each frame did.
 * Hooks on the frame phases append to a log or bump a counter, the app is stepped, and the record
 * is compared with a hand-written expectation. Time is read through static calls that report on
 * the app just stepped, so each test creates its app before it touches the time scale. The
 * remaining tests cover work posted to the dispatcher, per-application modules and the seeded
 * random source.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "harness/TestApp.h"

namespace {

using engine::FramePhase;

// The hooks hold a reference to log, so it must stay alive for as long as the app is stepped. The
// returned vector is a copy taken before the new hooks have run; callers read log itself.
std::vector<std::string> RecordPhases(engine::Application& app, std::vector<std::string>& log) {
    for (size_t p = 0; p < static_cast<size_t>(FramePhase::Count); ++p) {
        const auto phase = static_cast<FramePhase>(p);
        app.AddPhaseHook(phase, [&log, phase] { log.push_back(engine::ToString(phase)); });
    }
    return log;
}

// Builds the expected phase names of one frame, with the five fixed-step phases repeated between
// EntryPointStart and Input. Two steps give 3 + 2 * 5 + 14 = 27 names. With withFixed false the
// step count is ignored.
std::vector<std::string> FrameOnce(bool withFixed, int fixedSteps = 1) {
    std::vector<std::string> frame = {"NetworkReceive", "AssetOperations", "EntryPointStart"};
    for (int i = 0; withFixed && i < fixedSteps; ++i)
        frame.insert(frame.end(),
                     {"FixedTick", "FixedUpdate", "PostFixedTick", "Motors", "PhysicsCallbacks"});
    frame.insert(frame.end(), {"Input", "Tick", "Update", "PostTick", "Routines", "Continuations",
                               "Animation", "LateTick", "LateUpdate", "PostLateTick", "FinishTick",
                               "EndOfFrameRoutines", "DeferredDestroy", "NetworkSend"});
    return frame;
}

TEST(FrameOrder, PhasesRunInTheFixedOrderWithFixedStepsFromTheAccumulator) {
    // Frames of 0.03 s against fixed steps of 0.02 s: 1 step, then 2, then 1, then 2.
    engine::ApplicationSettings settings;
    settings.frameTime = 0.03f;
    settings.fixedDeltaTime = 0.02f;
    harness::TestApp t(settings);
    std::vector<std::string> log;
    RecordPhases(t.app, log);

    // The first frame spends 0.02 s and leaves 0.01 s over; the second brings that to 0.04 s and
    // spends it all, so the pattern repeats every two frames.
    const std::vector<int> expectedSteps = {1, 2, 1, 2};
    for (int steps : expectedSteps) {
        log.clear();
        t.app.Step();
        EXPECT_EQ(log, FrameOnce(true, steps));
    }
}

TEST(FrameOrder, TimeScaleZeroRunsFramesWithoutFixedStepsOrScaledTime) {
    harness::TestApp t;
    std::vector<std::string> log;
    RecordPhases(t.app, log);
    // Scaled time stops while unscaled time and the frame count go on: three frames at 1/60 s make
    // 0.05 s unscaled and 0 s of game time.
    engine::Time::SetTimeScale(0.0f);
    for (int i = 0; i < 3; ++i) {
        log.clear();
        t.app.Step();
        EXPECT_EQ(log, FrameOnce(false));
        EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    }
    EXPECT_EQ(engine::Time::GameTime(), 0.0f);
    EXPECT_NEAR(engine::Time::UnscaledTime(), 3.0f / 60.0f, 1e-6f);
    EXPECT_EQ(engine::Time::FrameCount(), 3);

    engine::Time::SetTimeScale(1.0f);
    int fixed = 0;
    // Inside a fixed step DeltaTime reads the fixed step length instead of the frame's, so code
    // shared by both kinds of update can use the one call.
    t.app.AddPhaseHook(FramePhase::FixedTick, [&] {
        ++fixed;
        EXPECT_TRUE(engine::Time::InFixedStep());
        EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), engine::Time::FixedDeltaTime());
    });
    t.app.StepFrames(60);
    // One second of frames at 1/60 s holds 50 fixed steps of 0.02 s (give or take the edge).
    EXPECT_NEAR(fixed, 50, 1);
    EXPECT_NEAR(engine::Time::GameTime(), 1.0f, 1e-4f);
}

// The cap applies to the scaled delta only: a 2 s frame advances the game by 0.1 s, while the
// unscaled delta still reports the full 2 s.
TEST(FrameOrder, LongFrameIsCappedByTheMaximumDelta) {
    engine::ApplicationSettings settings;
    settings.frameTime = 2.0f;
    settings.maximumDeltaTime = 0.1f;
    harness::TestApp t(settings);
    t.app.Step();
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), 2.0f);
}

// One row of the long-run test. The expected game time is frames * timeScale / 60, and the step
// count is that time divided by fixedDeltaTime, rounded down: 1666.67 / 0.02 gives 83333.
struct LongRun {
    const char* name;
    float timeScale;
    double fixedDeltaTime;
    int64_t frames;
    double gameSeconds;
    int64_t fixedSteps;
};

TEST(FrameOrder, TimeStaysExactOverLongRuns) {
    // Summed frame by frame in float, 100,000 frames read 1668.66 s; a week fast-forwarded
    // (time scale 100, 1.67 s a frame) must still land on the second, and so must the number
    // of fixed steps run.
    const LongRun runs[] = {
        {"100k frames", 1.0f, 0.02, 100000, 100000.0 / 60.0, 83333},
        {"a week at x100", 100.0f, 1.0, 7 * 24 * 3600 * 60 / 100, 7 * 24 * 3600.0, 7 * 24 * 3600},
    };
    for (const LongRun& run : runs) {
        SCOPED_TRACE(run.name);
        engine::ApplicationSettings settings;
        settings.fixedDeltaTime = run.fixedDeltaTime;
        harness::TestApp t(settings);
        int64_t fixedSteps = 0;
        t.app.AddPhaseHook(FramePhase::FixedTick, [&] { ++fixedSteps; });
        // Set before the first frame so that every frame of the run is scaled alike.
        engine::Time::SetTimeScale(run.timeScale);
        t.app.StepFrames(run.frames);

        const engine::Clock& clock = t.app.GetClock();
        EXPECT_NEAR(clock.time, run.gameSeconds, 1e-6);
        EXPECT_NEAR(clock.unscaledTime, static_cast<double>(run.frames) / 60.0, 1e-6);
        // The clock keeps doubles, so the float reading must equal the expected total rounded
        // once; error built up over the frames would break this exact comparison.
        EXPECT_EQ(engine::Time::GameTime(), static_cast<float>(run.gameSeconds));
        EXPECT_EQ(fixedSteps, run.fixedSteps);
        EXPECT_NEAR(clock.fixedTime, static_cast<double>(run.fixedSteps) * run.fixedDeltaTime, 1e-6);
    }
}

TEST(FrameOrder, HooksAddedDuringAPhaseRunInTheSamePhase) {
    harness::TestApp t;
    int late = 0;
    t.app.AddPhaseHook(FramePhase::Tick, [&] {
        static bool added = false;
        // Without the flag each tick would add one more hook.
        if (!added) {
            added = true;
            t.app.AddPhaseHook(FramePhase::Tick, [&] { ++late; });
        }
    });
    t.app.Step();
    EXPECT_EQ(late, 1);
}

TEST(Dispatcher, ContinuationsPostedFromAnotherThreadRunInTheContinuationPhase) {
    harness::TestApp t;
    std::vector<std::string> log;
    t.app.AddPhaseHook(FramePhase::Routines, [&] { log.push_back("routines"); });
    t.app.AddPhaseHook(FramePhase::LateTick, [&] { log.push_back("late"); });
    std::thread worker([&] { t.app.Dispatcher().Post([&] { log.push_back("continuation"); }); });
    // Joining first guarantees that the post is queued before the frame starts. The continuation
    // itself runs inside Step, on this thread, so log needs no lock.
    worker.join();
    t.app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"routines", "continuation", "late"}));
}

TEST(Dispatcher, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    harness::TestApp t;
    int runs = 0;
    t.app.Dispatcher().Post([&] {
        ++runs;
        // If draining also took work posted meanwhile, a continuation that reposts itself would
        // never let the frame end.
        t.app.Dispatcher().Post([&] { ++runs; });
    });
    t.app.Step();
    EXPECT_EQ(runs, 1);
    t.app.Step();
    EXPECT_EQ(runs, 2);
}

TEST(Modules, AreCreatedOncePerApplicationAndDestroyedInReverseOrder) {
    // Static because a local class cannot use the test's automatic variables, hence the clear
    // before use.
    static std::vector<std::string> destroyed;
    destroyed.clear();
    struct First {
        explicit First(engine::Application&) {}
        ~First() { destroyed.push_back("first"); }
        int value = 0;
    };
    struct Second {
        // Asking for First here makes it the older module, whichever of the two is requested first
        // from outside.
        explicit Second(engine::Application& app) { app.Module<First>(); }
        ~Second() { destroyed.push_back("second"); }
    };
    {
        harness::TestApp a;
        harness::TestApp b;
        a.app.Module<First>().value = 1;
        b.app.Module<First>().value = 2;
        a.app.Module<Second>();
        EXPECT_EQ(a.app.Module<First>().value, 1);
        EXPECT_EQ(b.app.Module<First>().value, 2);
        EXPECT_EQ(b.app.FindModule<Second>(), nullptr);
    }
    // b is declared last and so goes first, with only its First. Then a destroys Second before
    // First, so a module may still use what it depends on while it is destroyed.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second", "first"}));
}

TEST(RandomSource, IsRepeatableFromASeedAndStaysInRange) {
    engine::Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const float v = a.Value();
        EXPECT_EQ(v, b.Value());
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const int r = a.Range(3, 7);
        // Every draw from a is matched by the same draw from b, to keep the two sequences in step
        // for the next comparison.
        b.Range(3, 7);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 7);
        const auto p = a.InsideUnitSphere();
        b.InsideUnitSphere();
        EXPECT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f + 1e-6f);
    }
    // The upper bound is exclusive, so an empty or reversed range has no value to pick and returns
    // the lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(Dispatcher, AThrowingContinuationIsLoggedAndRunsNothingTwice) {
    harness::TestApp t;
    int first = 0, last = 0;
    t.app.Dispatcher().Post([&] { ++first; });
    t.app.Dispatcher().Post([] { throw std::runtime_error("continuation failed"); });
    t.app.Dispatcher().Post([&] { ++last; });
    EXPECT_NO_THROW(t.app.Step());
    // Further frames would show a queue that was kept and replayed after the exception.
    t.app.StepFrames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "continuation failed"));
}

// A module made on first use inside a phase, hooking that same phase (as later modules such
// as tweens or input do): the hook being run must not move.
struct SelfHookingModule {
    explicit SelfHookingModule(engine::Application& app) {
        // Adding 64 hooks at once makes it likely that the hook storage grows while the phase is
        // walking it. Each hook captures this, so the module must keep its address.
        for (int i = 0; i < 64; ++i) app.AddPhaseHook(FramePhase::Tick, [this] { ++ticks; });
    }
    int ticks = 0;
};

TEST(FrameOrder, AModuleCreatedInsideAPhaseMayHookThatPhase) {
    harness::TestApp t;
    t.app.AddPhaseHook(FramePhase::Tick, [&] { t.app.Module<SelfHookingModule>(); });
    t.app.Step();
    t.app.Step();
    // The first step creates the module and already runs its 64 hooks; the second runs them again
    // without creating another.
    EXPECT_EQ(t.app.Module<SelfHookingModule>().ticks, 128);
}

}  // namespace
