#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Random.h"

namespace engine {

// The fixed order of one frame. Modules hook their work into these phases; within a phase
// hooks run in the order they were added. The fixed-step phases run zero or more times per
// frame (see Clock).
enum class FramePhase : uint8_t {
    NetworkReceive,
    AssetOperations,
    EntryPointStart,
    // one fixed step:
    FixedTick,
    FixedUpdate,
    PostFixedTick,
    Motors,
    PhysicsCallbacks,
    // once per frame again:
    Input,
    Tick,
    Update,
    PostTick,
    Routines,
    Continuations,
    // Animators and timeline players advance, after the frame's updates and routines have set
    // their parameters and before late updates read the poses.
    Animation,
    LateTick,
    LateUpdate,
    PostLateTick,
    FinishTick,
    EndOfFrameRoutines,
    DeferredDestroy,
    NetworkSend,
    Count
};

const char* ToString(FramePhase phase);

struct ApplicationSettings {
    // Seconds one headless frame advances unscaled time by.
    double frameTime = 1.0 / 60.0;
    double fixedDeltaTime = 0.02;
    // Longest scaled delta one frame may take, so that a stall does not explode into fixed steps.
    double maximumDeltaTime = 1.0 / 3.0;
    // Real-time mode paces frames to the wall clock (online play between processes).
    bool realTime = false;
    uint32_t randomSeed = 5489u;
};

// Seconds kept as runs of equal steps: base + steps x step, one rounding however long the
// run, instead of one per frame. A week of fast-forwarded days is tens of millions of frames;
// summed frame by frame even in double it drifts, and in float it drifts within minutes. A
// different step starts a new run from the value reached.
class SteppedSeconds {
public:
    double Value() const { return _base + static_cast<double>(_steps) * _step; }
    // The value one step of `delta` from now, without taking it.
    double Next(double delta) const {
        return delta == _step ? _base + static_cast<double>(_steps + 1) * _step : Value() + delta;
    }
    void Advance(double delta) {
        if (delta != _step) {
            _base = Value();
            _step = delta;
            _steps = 0;
        }
        ++_steps;
    }

private:
    double _base = 0.0;
    double _step = 0.0;
    int64_t _steps = 0;
};

// Scaled and unscaled time of the running application. Times since start are doubles kept
// exact (see SteppedSeconds); what the game reads as float (Time::GameTime()) is derived
// from them, never summed in float.
struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtimeSinceStartup = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    // The frame's scaled delta, kept while fixed steps temporarily report fixedDeltaTime.
    float frameDeltaTime = 0.0f;
};

// One running game: its clock, modules (scene, routines, assets, ...), log sink, random
// source and main-thread dispatcher. Nothing lives in process-wide globals, so that tests
// can run several applications (a host and its clients) in one process, stepping them in
// turn. Current() is the application being stepped (or the last one made current).
class Application {
public:
    explicit Application(ApplicationSettings settings = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();
    // Like Current() but throws InvalidOperationException when there is none.
    static Application& Require();
    void MakeCurrent();

    // Runs one frame in the fixed order of FramePhase.
    void Step();
    void StepFrames(int64_t frames);
    // Steps until the predicate holds or maxFrames ran; returns whether it held.
    bool StepUntil(const std::function<bool()>& predicate, int64_t maxFrames);

    void AddPhaseHook(FramePhase phase, std::function<void()> hook);
    // Runs when the application ends, before any module is destroyed, so that tear-down
    // work (destroying the scenes' objects) still finds every module alive. Early hooks run
    // first (ending routines before the objects their frames may touch are gone).
    void AddShutdownHook(std::function<void()> hook, bool early = false);

    // Per-application module state, created on first use with a constructor taking
    // Application&, destroyed in reverse creation order with the application.
    template <class M>
    M& Module() {
        const size_t slot = ModuleSlot<M>();
        if (slot >= _modules.size()) _modules.resize(slot + 1);
        if (!_modules[slot]) {
            auto module = std::make_shared<M>(*this);
            _modules[slot] = module;
            _moduleOrder.emplace_back(slot, module);
        }
        return *static_cast<M*>(_modules[slot].get());
    }

    template <class M>
    M* FindModule() const {
        const size_t slot = ModuleSlot<M>();
        return slot < _modules.size() ? static_cast<M*>(_modules[slot].get()) : nullptr;
    }

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }
    const ApplicationSettings& Settings() const { return _settings; }
    void SetRealTime(bool realTime) { _settings.realTime = realTime; }

    Random& GetRandom() { return *_random; }
    void SetRandom(std::unique_ptr<Random> random);

    ILogSink& GetLogSink() { return *_logSink; }
    void SetLogSink(std::shared_ptr<ILogSink> sink);

    MainThreadDispatcher& Dispatcher() { return _dispatcher; }

    void Quit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }
    // Set while the application tears down, so that modules can tell shutdown from play.
    bool IsQuitting() const { return _quitting; }

private:
    static size_t NextModuleSlot();
    template <class M>
    static size_t ModuleSlot() {
        static const size_t slot = NextModuleSlot();
        return slot;
    }

    void AdvanceClock();
    void RunPhase(FramePhase phase);

    ApplicationSettings _settings;
    Clock _clock;
    std::vector<std::shared_ptr<void>> _modules;
    std::vector<std::pair<size_t, std::shared_ptr<void>>> _moduleOrder;
    std::vector<std::function<void()>> _earlyShutdownHooks;
    std::vector<std::function<void()>> _shutdownHooks;
    // A deque: a hook may add hooks to the phase that is running it without moving the one
    // that is executing.
    std::vector<std::deque<std::function<void()>>> _hooks;
    std::unique_ptr<Random> _random;
    std::shared_ptr<ILogSink> _logSink;
    MainThreadDispatcher _dispatcher;
    SteppedSeconds _scaledTime;
    SteppedSeconds _unscaledTime;
    SteppedSeconds _fixedTime;
    std::chrono::steady_clock::time_point _startWall;
    std::chrono::steady_clock::time_point _lastWall;
    bool _quitRequested = false;
    bool _quitting = false;
};

// Makes an application current until the end of a block, then restores the one before. Code
// that acts on one application's objects from outside its frame (a scope being built, a
// resolve, an instantiation under a parent, a test touching a client while the host was stepped
// last) opens one, so every module it reaches through Current() is that application's.
class CurrentApplicationScope {
public:
    explicit CurrentApplicationScope(Application& app);
    ~CurrentApplicationScope();
    CurrentApplicationScope(const CurrentApplicationScope&) = delete;
    CurrentApplicationScope& operator=(const CurrentApplicationScope&) = delete;

private:
    Application* _previous;
};

}  // namespace engine
