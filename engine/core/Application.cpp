/*
 * Runs an application frame by frame: Step advances the clock and then calls the hooks of each
 * phase in order, repeating the fixed phases as often as scaled time asks for. A thread-local
 * pointer tells which application is current; constructing, stepping or MakeCurrent sets it, and
 * CurrentApplicationScope puts the previous one back when it ends. Destruction runs the early
 * shutdown hooks, then the others, and drops the modules last.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/Exceptions.h"

namespace engine {

namespace {
// One per thread, so applications stepped on different threads do not replace each other here.
thread_local Application* g_current = nullptr;
}

const char* ToString(FramePhase phase) {
    switch (phase) {
        case FramePhase::NetworkReceive:
            return "NetworkReceive";
        case FramePhase::AssetOperations:
            return "AssetOperations";
        case FramePhase::EntryPointStart:
            return "EntryPointStart";
        case FramePhase::FixedTick:
            return "FixedTick";
        case FramePhase::FixedUpdate:
            return "FixedUpdate";
        case FramePhase::PostFixedTick:
            return "PostFixedTick";
        case FramePhase::Motors:
            return "Motors";
        case FramePhase::PhysicsCallbacks:
            return "PhysicsCallbacks";
        case FramePhase::Input:
            return "Input";
        case FramePhase::Tick:
            return "Tick";
        case FramePhase::Update:
            return "Update";
        case FramePhase::PostTick:
            return "PostTick";
        case FramePhase::Routines:
            return "Routines";
        case FramePhase::Continuations:
            return "Continuations";
        case FramePhase::Animation:
            return "Animation";
        case FramePhase::LateTick:
            return "LateTick";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::PostLateTick:
            return "PostLateTick";
        case FramePhase::FinishTick:
            return "FinishTick";
        case FramePhase::EndOfFrameRoutines:
            return "EndOfFrameRoutines";
        case FramePhase::DeferredDestroy:
            return "DeferredDestroy";
        case FramePhase::NetworkSend:
            return "NetworkSend";
        // Count marks the end of the phases and has no name. With no default label, compilers can
        // warn when a phase is not handled.
        case FramePhase::Count:
            break;
    }
    return "?";
}

Application::Application(ApplicationSettings settings)
    : _settings(settings),
      _hooks(static_cast<size_t>(FramePhase::Count)),
      _random(std::make_unique<Random>(settings.randomSeed)),
      _logSink(std::make_shared<StderrLogSink>()) {
    _clock.fixedDeltaTime = settings.fixedDeltaTime;
    _clock.maximumDeltaTime = settings.maximumDeltaTime;
    _startWall = _lastWall = std::chrono::steady_clock::now();
    // Added before any other hook can be, so the dispatcher is drained first in this phase.
    AddPhaseHook(FramePhase::Continuations, [this] { _dispatcher.Drain(); });
    g_current = this;
}

Application::~Application() {
    Application* previous = g_current;
    // Shutdown hooks and module destructors that ask for the current application get this one,
    // even if another was current.
    g_current = this;
    _quitting = true;
    for (size_t i = 0; i < _earlyShutdownHooks.size(); ++i) _earlyShutdownHooks[i]();
    for (size_t i = 0; i < _shutdownHooks.size(); ++i) _shutdownHooks[i]();
    // Modules go in reverse creation order: later modules are built on earlier ones. A module
    // asked for again during this is made anew and goes in turn.
    while (!_moduleOrder.empty()) {
        auto [slot, module] = std::move(_moduleOrder.back());
        // Removed from the list before it is destroyed, so a module created by its destructor
        // lands at the back and is the next to go.
        _moduleOrder.pop_back();
        _modules[slot].reset();
        module.reset();
    }
    _modules.clear();
    // Clears the pointer if it named this application, as it would otherwise dangle.
    g_current = previous == this ? nullptr : previous;
}

Application* Application::Current() { return g_current; }

// Remembering the previous application lets scopes nest, as long as they end in reverse order on
// the thread that began them.
CurrentApplicationScope::CurrentApplicationScope(Application& app) : _previous(g_current) {
    g_current = &app;
}

CurrentApplicationScope::~CurrentApplicationScope() { g_current = _previous; }

Application& Application::Require() {
    if (!g_current) throw InvalidOperationException("No application is running");
    return *g_current;
}

void Application::MakeCurrent() { g_current = this; }

size_t Application::NextModuleSlot() {
    static std::atomic<size_t> next{0};
    // The counter is shared by all threads and applications in the process, and being atomic it
    // gives no two callers the same slot.
    return next.fetch_add(1);
}

void Application::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    _hooks[static_cast<size_t>(phase)].push_back(std::move(hook));
}

void Application::AddShutdownHook(std::function<void()> hook, bool early) {
    (early ? _earlyShutdownHooks : _shutdownHooks).push_back(std::move(hook));
}

void Application::SetRandom(std::unique_ptr<Random> random) {
    // Null is ignored, so the generator in use stays.
    if (random) _random = std::move(random);
}

void Application::SetLogSink(std::shared_ptr<ILogSink> sink) {
    _logSink = sink ? std::move(sink) : std::make_shared<StderrLogSink>();
}

void Application::RunPhase(FramePhase phase) {
    auto& hooks = _hooks[static_cast<size_t>(phase)];
    // Indexed: a hook may add hooks (a module created during the frame).
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

void Application::AdvanceClock() {
    double unscaled = _settings.frameTime;
    if (_settings.realTime) {
        using namespace std::chrono;
        // The frame is due one frame time after the last one's wall time. With a frame time of
        // 0.02 s, a frame reached after 0.015 s sleeps for the rest, while one reached after 0.05
        // s goes on at once and counts 0.05 s.
        const auto target =
            _lastWall + duration_cast<steady_clock::duration>(duration<double>(_settings.frameTime));
        auto now = steady_clock::now();
        if (now < target) {
            std::this_thread::sleep_until(target);
            now = steady_clock::now();
        }
        unscaled = duration<double>(now - _lastWall).count();
        _lastWall = now;
    }
    _clock.frameCount += 1;
    _unscaledTime.Advance(unscaled);
    _clock.unscaledTime = _unscaledTime.Value();
    _clock.unscaledDeltaTime = static_cast<float>(unscaled);
    // Headless runs count real seconds in the same virtual time, so real-time waits are
    // deterministic; the real-time mode reads the wall clock.
    _clock.realtimeSinceStartup = _settings.realTime
                                      ? std::chrono::duration<double>(_lastWall - _startWall).count()
                                      : _clock.unscaledTime;
    // Capped before scaling, so a long stall does not bring a burst of fixed steps. With a maximum
    // of 0.1, a 2 s stall at time scale 0.5 moves game time by 0.05 s, while unscaled time moves
    // by the full 2 s.
    const double scaled = std::min(unscaled, _clock.maximumDeltaTime) * static_cast<double>(_clock.timeScale);
    _scaledTime.Advance(scaled);
    _clock.time = _scaledTime.Value();
    _clock.deltaTime = static_cast<float>(scaled);
    // A second copy, because Step overwrites deltaTime during fixed steps and restores it from
    // here.
    _clock.frameDeltaTime = _clock.deltaTime;
}

void Application::Step() {
    g_current = this;
    AdvanceClock();
    RunPhase(FramePhase::NetworkReceive);
    RunPhase(FramePhase::AssetOperations);
    RunPhase(FramePhase::EntryPointStart);

    // A fixed step is due once scaled time reaches its time. Counting them against the exact
    // scaled time, rather than draining a float accumulator, keeps their number right over long
    // runs; the tolerance lets a step due at a frame's time (0.1 s = 6 x 1/60 = 5 x 0.02) run then.
    // Fixed steps report the fixed delta as the delta time while they run.
    constexpr double kDueTolerance = 1e-9;
    // Read once per frame, so a hook that changes the fixed delta affects the steps from the next
    // frame on.
    const double fixedDelta = _clock.fixedDeltaTime;
    // A delta of 0 would never bring fixed time past the clock, and the loop would not end.
    if (fixedDelta > 0.0) {
        // With a fixed delta of 0.02 and fixed time at 0, a clock time of 0.05 runs the steps for
        // 0.02 and 0.04; the one for 0.06 waits for a later frame.
        while (_fixedTime.Next(fixedDelta) <= _clock.time + kDueTolerance) {
            _fixedTime.Advance(fixedDelta);
            _clock.fixedTime = _fixedTime.Value();
            _clock.inFixedStep = true;
            _clock.deltaTime = static_cast<float>(fixedDelta);
            RunPhase(FramePhase::FixedTick);
            RunPhase(FramePhase::FixedUpdate);
            RunPhase(FramePhase::PostFixedTick);
            RunPhase(FramePhase::Motors);
            RunPhase(FramePhase::PhysicsCallbacks);
            _clock.inFixedStep = false;
            _clock.deltaTime = _clock.frameDeltaTime;
        }
    }

    // The numeric order of the enum is the running order from here on. A phase added between Input
    // and Count runs without a change here, but one added before Input must be called above.
    for (auto phase = static_cast<size_t>(FramePhase::Input); phase < static_cast<size_t>(FramePhase::Count);
         ++phase)
        RunPhase(static_cast<FramePhase>(phase));
}

void Application::StepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) Step();
}

// Tests before each step and once more after the last, so a condition met by the final frame
// counts, and with maxFrames 0 the predicate is still asked once.
bool Application::StepUntil(const std::function<bool()>& predicate, int64_t maxFrames) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        Step();
    }
    return predicate();
}

}  // namespace engine
