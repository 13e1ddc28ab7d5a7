#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/routines/Routine.h"
#include "engine/routines/RoutineHost.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

// Enough frames for every Start() to have run and every routine to sit in its steady wait,
// so the measured loop sees the frame a running game repeats, not the first one.
constexpr int64_t kWarmUpFrames = 8;

class Ticker : public engine::Component {
public:
    int64_t _updates = 0;
    int64_t _lateUpdates = 0;

protected:
    void Update() override { benchmark::DoNotOptimize(++_updates); }
    void LateUpdate() override { benchmark::DoNotOptimize(++_lateUpdates); }
};

engine::Routine Spin(int64_t* resumes) {
    for (;;) {
        co_await engine::NextFrame();
        ++*resumes;
    }
}

void BM_EmptyFrameBare(benchmark::State& state) {
    engine::Application app;
    app.MakeCurrent();
    app.StepFrames(kWarmUpFrames);
    bench::AllocationScope allocations;
    for (auto _ : state) app.Step();
    allocations.Report(state);
}
BENCHMARK(BM_EmptyFrameBare);

// The frame every game pays even with nothing in it: the scene and routine modules hooked
// into their phases, one empty scene.
void BM_EmptyFrameWithModules(benchmark::State& state) {
    engine::Application app;
    app.MakeCurrent();
    engine::SceneManager::Current().CreateScene("Bench");
    engine::RoutineRunner::Current();
    app.StepFrames(kWarmUpFrames);
    bench::AllocationScope allocations;
    for (auto _ : state) app.Step();
    allocations.Report(state);
}
BENCHMARK(BM_EmptyFrameWithModules);

// N objects with a component overriding Update and LateUpdate; every tenth object also
// carries a routine host running one endless NextFrame loop (so routines = N / 10).
class PopulatedFrame : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        _app = std::make_unique<engine::Application>();
        _app->MakeCurrent();
        engine::SceneManager::Current().CreateScene("Bench");
        const int64_t components = state.range(0);
        const int64_t routineEvery = state.range(1);
        for (int64_t i = 0; i < components; ++i) {
            engine::GameObject& object = engine::GameObject::Create("Ticker");
            object.AddComponent<Ticker>();
            if (routineEvery > 0 && i % routineEvery == 0)
                object.AddComponent<engine::RoutineHost>().StartRoutine(Spin(&_resumes));
        }
        _app->StepFrames(kWarmUpFrames);
    }

    void TearDown(benchmark::State&) override { _app.reset(); }

protected:
    int64_t _resumes = 0;
    std::unique_ptr<engine::Application> _app;
};

BENCHMARK_DEFINE_F(PopulatedFrame, Step)(benchmark::State& state) {
    bench::AllocationScope allocations;
    for (auto _ : state) _app->Step();
    allocations.Report(state);
    state.counters["routines"] = static_cast<double>(engine::RoutineRunner::Current().RunningCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// {components, one routine per this many components (0: none)}
BENCHMARK_REGISTER_F(PopulatedFrame, Step)
    ->ArgNames({"components", "routine_every"})
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Args({10000, 0})
    ->Args({1000, 1});

}  // namespace
