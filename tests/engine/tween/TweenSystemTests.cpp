#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"
#include "harness/TestApp.h"

namespace {

using engine::tween::Ease;
using engine::tween::InfiniteLoops;
using engine::tween::LoopType;
using engine::tween::Tweener;
using engine::tween::TweenHandle;
using engine::tween::TweenSystem;
using Log = std::vector<std::string>;

// Frames of a quarter second: every elapsed time below is exact in binary.
engine::ApplicationSettings QuarterSecondFrames() {
    engine::ApplicationSettings s;
    s.frameTime = 0.25f;
    s.fixedDeltaTime = 0.25f;
    s.maximumDeltaTime = 1.0f;
    return s;
}

class Tweens : public ::testing::Test {
protected:
    Tweens() : t(QuarterSecondFrames()) { engine::SceneManager::Current().CreateScene("Test"); }

    TweenSystem& Sys() { return TweenSystem::Of(t.app); }

    // A value tween that writes what it does into `log`: its values and its callbacks.
    Tweener<float> Recorded(Log& out, const std::string& name, float from, float to, float duration) {
        const std::string prefix = name.empty() ? "" : name + ":";
        return Sys()
            .Value(from, to, duration,
                   [&out, prefix](float v) { out.push_back(prefix + engine::FormatFloat(v)); })
            .SetOnStart([&out, prefix] { out.push_back(prefix + "start"); })
            .SetOnStepComplete([&out, prefix] { out.push_back(prefix + "step"); })
            .SetOnComplete([&out, prefix] { out.push_back(prefix + "complete"); });
    }
    Tweener<float> Recorded(float from, float to, float duration) {
        return Recorded(log, "", from, to, duration);
    }

    Log Frame() {
        log.clear();
        t.app.Step();
        return log;
    }

    harness::TestApp t;
    Log log;
};

TEST_F(Tweens, RunsFromStartToEndFiringStartUpdateAndCompleteInOrder) {
    Tweener<float> tween = Recorded(0.0f, 1.0f, 1.0f);
    int updates = 0;
    tween.SetOnUpdate([&] { ++updates; });
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(Frame(), (Log{"start", "0.25"}));
    EXPECT_EQ(Frame(), (Log{"0.5"}));
    EXPECT_EQ(Frame(), (Log{"0.75"}));
    EXPECT_EQ(Frame(), (Log{"1", "step", "complete"}));
    EXPECT_EQ(updates, 4);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(Sys().ActiveCount(), 0);
}

TEST_F(Tweens, EaseShapesTheValuesOfThePass) {
    Recorded(10.0f, 20.0f, 1.0f).SetEase(Ease::InQuad);
    t.app.StepFrames(4);
    EXPECT_EQ(log, (Log{"start", "10.625", "12.5", "15.625", "20", "step", "complete"}));
}

TEST_F(Tweens, DelayHoldsTheStartAndCarriesTheRestOfItsFrameIntoThePass) {
    Recorded(0.0f, 1.0f, 1.0f).SetDelay(0.375f);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(Frame(), (Log{"start", "0.125"}));
    EXPECT_EQ(Frame(), (Log{"0.375"}));
}

TEST_F(Tweens, AZeroNegativeOrNonFiniteDurationCompletesOnItsFirstStep) {
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(duration);
        Recorded(0.0f, 5.0f, duration);
        EXPECT_EQ(Frame(), (Log{"start", "5", "step", "complete"}));
    }
}

struct LoopCase {
    const char* name;
    int32_t loops;
    LoopType type;
    int frames;
    Log expected;
};

TEST_F(Tweens, LoopsRestartOrComeBackAndCompleteAfterTheLastPass) {
    // Passes of half a second, two frames each.
    const LoopCase cases[] = {
        {"restart twice",
         2,
         LoopType::Restart,
         5,
         {"start", "0.5", "1", "step", "0", "0.5", "1", "step", "complete"}},
        {"yoyo twice ends at the start",
         2,
         LoopType::Yoyo,
         5,
         {"start", "0.5", "1", "step", "1", "0.5", "0", "step", "complete"}},
        {"yoyo thrice ends at the end",
         3,
         LoopType::Yoyo,
         7,
         {"start", "0.5", "1", "step", "1", "0.5", "0", "step", "0", "0.5", "1", "step", "complete"}},
        {"zero loops is one pass", 0, LoopType::Restart, 3, {"start", "0.5", "1", "step", "complete"}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Tweener<float> tween = Recorded(0.0f, 1.0f, 0.5f).SetLoops(c.loops, c.type);
        t.app.StepFrames(c.frames);
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(Tweens, EndlessLoopsNeverCompleteAndFireEveryPassEnd) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        int steps = 0;
        bool completed = false;
        Tweener<float> tween = Sys()
                                   .Value(0.0f, 1.0f, 0.5f, [](float) {})
                                   .SetLoops(InfiniteLoops, type)
                                   .SetOnStepComplete([&] { ++steps; })
                                   .SetOnComplete([&] { completed = true; });
        t.app.StepFrames(40);
        EXPECT_EQ(steps, 20);
        EXPECT_FALSE(completed);
        EXPECT_TRUE(tween.IsActive());
        tween.Kill();
    }
}

TEST_F(Tweens, EndlessZeroLengthPassesTakeAFrameEach) {
    int steps = 0;
    Sys().Value(0.0f, 1.0f, 0.0f, [](float) {}).SetLoops(InfiniteLoops).SetOnStepComplete([&] { ++steps; });
    t.app.StepFrames(3);
    EXPECT_EQ(steps, 3);
}

TEST_F(Tweens, ScaledTweensStandStillAtTimeScaleZeroWhileUnscaledOnesGoOn) {
    Log scaled;
    Log unscaled;
    Recorded(scaled, "", 0.0f, 1.0f, 1.0f);
    Recorded(unscaled, "", 0.0f, 1.0f, 1.0f).SetIgnoreTimeScale(true);
    Recorded(scaled, "delayed", 0.0f, 1.0f, 1.0f).SetDelay(0.5f);
    t.app.Step();
    engine::Time::SetTimeScale(0.0f);
    t.app.StepFrames(2);
    EXPECT_EQ(scaled, (Log{"start", "0.25"}));
    EXPECT_EQ(unscaled, (Log{"start", "0.25", "0.5", "0.75"}));
    engine::Time::SetTimeScale(1.0f);
    t.app.Step();
    EXPECT_EQ(scaled, (Log{"start", "0.25", "0.5", "delayed:start", "delayed:0"}));
}

TEST_F(Tweens, KillStopsWhereItStandsWithoutCompleting) {
    Tweener<float> tween = Recorded(0.0f, 1.0f, 1.0f);
    t.app.Step();
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Sys().ActiveCount(), 0);
    EXPECT_EQ(Frame(), Log{});
    tween.Kill();
    EXPECT_EQ(Frame(), Log{});
}

TEST_F(Tweens, AHandleOfAFinishedTweenNeverReachesTheTweenThatReusesItsRecord) {
    Tweener<float> finished = Recorded(log, "old", 0.0f, 1.0f, 0.0f);
    t.app.Step();
    ASSERT_FALSE(finished.IsActive());

    Tweener<float> next = Recorded(log, "new", 0.0f, 1.0f, 0.5f);
    finished.Kill();
    finished.SetDelay(100.0f).SetLoops(InfiniteLoops).From(7.0f);
    EXPECT_TRUE(next.IsActive());
    EXPECT_EQ(Frame(), (Log{"new:start", "new:0.5"}));
    EXPECT_EQ(Frame(), (Log{"new:1", "new:step", "new:complete"}));

    const TweenHandle never;
    EXPECT_FALSE(never.IsActive());
    never.Kill();
}

TEST_F(Tweens, AHandleThatOutlivesItsApplicationIsInert) {
    TweenHandle handle;
    {
        harness::TestApp other;
        handle = TweenSystem::Of(other.app).Value(0.0f, 1.0f, 1.0f, [](float) {});
        EXPECT_TRUE(handle.IsActive());
    }
    t.app.MakeCurrent();
    EXPECT_FALSE(handle.IsActive());
    handle.Kill();
}

TEST_F(Tweens, ATweenStartedFromACallbackTakesItsFirstStepNextFrame) {
    Recorded(log, "first", 0.0f, 1.0f, 0.25f).SetOnComplete([this] {
        Recorded(log, "second", 0.0f, 1.0f, 0.5f);
    });
    EXPECT_EQ(Frame(), (Log{"first:start", "first:1", "first:step"}));
    EXPECT_EQ(Frame(), (Log{"second:start", "second:0.5"}));
    EXPECT_EQ(Sys().ActiveCount(), 1);
}

TEST_F(Tweens, ACallbackMayKillItselfOrATweenNotYetSteppedThisFrame) {
    Tweener<float> later;
    Tweener<float> self = Recorded(log, "self", 0.0f, 1.0f, 1.0f);
    self.SetOnStart([&] {
        log.push_back("self:start");
        self.Kill();
        later.Kill();
    });
    later = Recorded(log, "later", 0.0f, 1.0f, 1.0f);
    Tweener<float> other = Recorded(log, "other", 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Frame(), (Log{"self:start", "other:start", "other:0.25"}));
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(Frame(), (Log{"other:0.5"}));
}

TEST_F(Tweens, AStaleKillFromACallbackSparesTheTweenThatTookTheRecord) {
    // A chain where each completion starts the next tween (which takes the record of the
    // tween before the finishing one) and then kills that earlier, long finished tween.
    Tweener<float> current;
    int started = 0;
    std::function<void()> next = [&] {
        ++started;
        TweenHandle previous = current;
        current = Sys().Value(0.0f, 1.0f, 0.0f, [](float) {});
        current.SetOnComplete([&, previous] {
            if (started < 5) next();
            previous.Kill();
        });
    };
    next();
    t.app.StepFrames(6);
    EXPECT_EQ(started, 5);
    EXPECT_EQ(Sys().ActiveCount(), 0);
}

TEST_F(Tweens, AThrowingSetterIsLoggedAndKillsOnlyItsOwnTween) {
    Tweener<float> bad =
        Sys().Value(0.0f, 1.0f, 1.0f, [](float) { throw std::runtime_error("setter broke"); });
    Tweener<float> good = Recorded(0.0f, 1.0f, 1.0f);
    t.app.StepFrames(2);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_TRUE(good.IsActive());
    EXPECT_EQ(log, (Log{"start", "0.25", "0.5"}));
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "[tween] A tween's step failed: setter broke"));
    EXPECT_EQ(t.log->Count(engine::LogLevel::Error), 1u);
}

TEST_F(Tweens, ColourValuesBlendEveryChannel) {
    std::vector<engine::Color> seen;
    Sys().Value(engine::Color{0.0f, 0.0f, 1.0f, 0.0f}, engine::Color{1.0f, 0.5f, 0.0f, 1.0f}, 1.0f,
                [&](const engine::Color& c) { seen.push_back(c); });
    t.app.StepFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (engine::Color{0.5f, 0.25f, 0.5f, 0.5f}));
}

}  // namespace
