#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "GameRunner.h"
#include "RunnerOptions.h"
#include "bench/engine/AllocationScope.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/sdk/Analytics.h"

namespace {

// The whole game program on the game scene, from a fresh data directory: the menu's Play, the
// scene's build, the loot spawned, and then a player who walks a square on and off the ship for
// as long as the benchmark runs, while the monsters walk their routes in the dungeon.

class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class SilentLog final : public engine::ILogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};

// The player walks in wide circles: the move stick turns a little every frame, as a thumb would.
void TurnTheStick(engine::Application& app, float& angle) {
    angle += 0.01f;
    engine::input::InputSystem::Of(app).GetGamepad().SetStick(engine::input::GamepadStick::LeftStick,
                                                              {std::sin(angle), std::cos(angle)});
}

class GameScene : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        _data = std::filesystem::temp_directory_path() / ("game-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_data);
        app::RunnerOptions options;
        options.dataDirectory = _data;
        options.assetsDirectory = GAME_SOURCE_ASSETS_DIR;
        options.script = "scripts/PressPlay";
        _out = std::make_unique<std::ostream>(&_null);
        _runner = std::make_unique<app::GameRunner>(options, *_out);
        if (!_runner->Start()) {
            state.SkipWithError("the game program did not start");
            return;
        }
        engine::Application& app = _runner->GetApplication();
        app.SetLogSink(std::make_shared<SilentLog>());
        // The menu, the tap on Play and the game scene's load and build.
        for (int i = 0; i < 600; ++i) _runner->Frame();
        // Past the landing, the loot's spawn and the first circles, so the budget is reached and
        // every pool and buffer has grown to its steady size.
        for (int i = 0; i < 1200; ++i) Step();
        engine::sdk::AnalyticsSdk::Of(app).WaitForDependencyChecks();
    }

    void TearDown(benchmark::State&) override {
        _runner.reset();
        std::filesystem::remove_all(_data);
    }

protected:
    std::filesystem::path _data;
    NullBuffer _null;
    std::unique_ptr<std::ostream> _out;
    std::unique_ptr<app::GameRunner> _runner;
    float _angle = 0.0f;

    void Step() {
        engine::Application& app = _runner->GetApplication();
        TurnTheStick(app, _angle);
        app.Step();
    }
};

// One frame of the game at 60 frames a second: mean and 99th percentile in microseconds, and the
// heap allocations per frame.
BENCHMARK_DEFINE_F(GameScene, Frame)(benchmark::State& state) {
    engine::Application& app = _runner->GetApplication();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Step();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    allocations.Report(state);
    std::sort(micros.begin(), micros.end());
    double sum = 0.0;
    for (double m : micros) sum += m;
    state.counters["mean_us"] = micros.empty() ? 0.0 : sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros.empty() ? 0.0 : micros[micros.size() * 99 / 100];
}
BENCHMARK_REGISTER_F(GameScene, Frame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Fast-forward: frames stepped back to back; simulated seconds per wall second.
BENCHMARK_DEFINE_F(GameScene, FastForward)(benchmark::State& state) {
    engine::Application& app = _runner->GetApplication();
    const double gameStart = app.GetClock().time;
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) Step();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? (app.GetClock().time - gameStart) / wall : 0.0;
}
BENCHMARK_REGISTER_F(GameScene, FastForward)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
