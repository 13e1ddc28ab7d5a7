/*
 * Measures what tweens cost per frame in two situations: a fixed set that never ends, and a set
 * replaced on every frame. Both create an application, fetch its TweenSystem and run warm-up
 * frames before the allocation count starts, so first-time growth stays out of the result. The
 * measured work is Application::Step, and in the second case the starting of the tweens as well.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/math/Types.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

namespace {

namespace tw = engine::tween;

constexpr int64_t kWarmUpFrames = 8;

// N objects, each with an endless back-and-forth move and a fading canvas group, plus one
// endless value tween per object: the steady frame of a screen full of running animations.
class RunningTweens : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        _app = std::make_unique<engine::Application>();
        _app->MakeCurrent();
        engine::SceneManager::Current().CreateScene("Bench");
        tw::TweenSystem& tweens = tw::TweenSystem::Of(*_app);
        for (int64_t i = 0; i < state.range(0); ++i) {
            engine::GameObject& object = engine::GameObject::Create("Animated");
            auto& group = object.AddComponent<engine::ui::CanvasGroup>();
            // The three durations differ (0.5, 0.7 and 0.3), so the tweens of one object don't all
            // finish a pass on the same frame.
            tw::LocalPositionTo(object.GetTransform(), {1.0f, 2.0f, 3.0f}, 0.5f)
                .SetEase(tw::Ease::InOutSine)
                .SetLoops(tw::InfiniteLoops, tw::LoopType::Yoyo);
            tw::AlphaTo(group, 0.0f, 0.7f).SetLoops(tw::InfiniteLoops, tw::LoopType::Restart);
            // The callbacks write to members through this, so the fixture must outlive the tweens.
            // TearDown drops the application while those members still exist.
            tweens.Value(0.0f, 1.0f, 0.3f, [this](float v) { _sum += v; })
                .SetEase(tw::Ease::OutBounce)
                .SetLoops(tw::InfiniteLoops)
                .SetOnStepComplete([this] { ++_passes; });
        }
        _app->StepFrames(kWarmUpFrames);
    }

    void TearDown(benchmark::State&) override { _app.reset(); }

protected:
    double _sum = 0.0;
    int64_t _passes = 0;
    // Declared last, so it is destroyed before the sum and the counter that its tweens write to.
    std::unique_ptr<engine::Application> _app;
};

BENCHMARK_DEFINE_F(RunningTweens, Step)(benchmark::State& state) {
    bench::AllocationScope allocations;
    for (auto _ : state) _app->Step();
    allocations.Report(state);
    // Makes the callbacks' sum count as used, so the additions can't be dropped as dead work.
    benchmark::DoNotOptimize(_sum);
    state.counters["tweens"] = static_cast<double>(tw::TweenSystem::Of(*_app).ActiveCount());
    // Three tweens per object: with 1000 objects, one step counts as 3000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK_REGISTER_F(RunningTweens, Step)->ArgName("objects")->Arg(10)->Arg(100)->Arg(1000);

// Every frame N short tweens finish and N new ones start (a burst of hits, drops, flashes):
// the pooled records are reused, so the churn allocates nothing once warm.
void BM_TweenChurn(benchmark::State& state) {
    engine::Application app;
    app.MakeCurrent();
    engine::SceneManager::Current().CreateScene("Bench");
    engine::Transform& target = engine::GameObject::Create("Target").GetTransform();
    tw::TweenSystem& tweens = tw::TweenSystem::Of(app);
    const int64_t perFrame = state.range(0);
    int64_t completed = 0;
    auto startBurst = [&] {
        for (int64_t i = 0; i < perFrame; ++i) {
            // With a duration of zero, a tween started here is due to finish in the Step that
            // follows its burst.
            tw::LocalScaleTo(target, {2.0f, 2.0f, 2.0f}, 0.0f).SetOnComplete([&completed] { ++completed; });
            tweens.Value(0.0f, 1.0f, 0.0f, [&completed](float) { benchmark::DoNotOptimize(completed); });
        }
    };
    // Warm-up uses bursts of the same size as the measured loop, so the pools meet their full load
    // before counting begins.
    for (int64_t i = 0; i < kWarmUpFrames; ++i) {
        startBurst();
        app.Step();
    }
    bench::AllocationScope allocations;
    for (auto _ : state) {
        startBurst();
        app.Step();
    }
    allocations.Report(state);
    // A burst starts two tweens per count: 100 per frame gives 200 items.
    state.SetItemsProcessed(state.iterations() * perFrame * 2);
}
BENCHMARK(BM_TweenChurn)->ArgName("per_frame")->Arg(10)->Arg(100);

}  // namespace
