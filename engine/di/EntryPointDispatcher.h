#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace engine::di {

enum class EntryPhase : uint8_t {
    Initialize,
    PostInitialize,
    Start,
    PostStart,
    FixedTick,
    PostFixedTick,
    Tick,
    PostTick,
    LateTick,
    PostLateTick,
    Count
};

const char* ToString(EntryPhase phase);

// The entry points of one container, per phase in registration order. The container owns it;
// the dispatcher runs it until the container deactivates it on dispose.
class EntryPointSet {
public:
    void Add(EntryPhase phase, std::string typeName, std::function<void()> call);
    bool Has(EntryPhase phase) const { return !_calls[static_cast<size_t>(phase)].empty(); }
    // The type names of the phase's entry points, in the order they run (for tests and dumps).
    std::vector<std::string> Names(EntryPhase phase) const;
    // Needs the frame loop (anything past PostInitialize).
    bool NeedsDispatch() const;

    // Each call in registration order; one that throws is logged and the rest still run. Stops
    // when the set is deactivated by one of its calls (the container was disposed).
    void Run(EntryPhase phase);

    bool IsActive() const { return _active; }
    void Deactivate();

    bool IsStarted() const { return _started; }
    void MarkStarted() { _started = true; }

private:
    struct Call {
        std::string typeName;
        std::function<void()> fn;
    };
    // Shared, so that a tick keeps the running call alive by a reference count alone (no copy
    // of its name or function each frame) while the call may clear the lists.
    std::array<std::vector<std::shared_ptr<const Call>>, static_cast<size_t>(EntryPhase::Count)> _calls;
    bool _active = true;
    bool _started = false;
};

// Application module running the entry points of every built container in the frame phases:
// Start/PostStart once in the EntryPointStart phase after the build, the ticks in the phases of
// the same names. Containers run in the order they were built.
class EntryPointDispatcher {
public:
    explicit EntryPointDispatcher(Application& app);
    EntryPointDispatcher(const EntryPointDispatcher&) = delete;
    EntryPointDispatcher& operator=(const EntryPointDispatcher&) = delete;

    void Add(std::shared_ptr<EntryPointSet> set);
    // Sets still running (deactivated ones are dropped at the next phase).
    size_t ActiveCount() const;

private:
    void RunStart();
    void Run(EntryPhase phase);
    void Prune();

    std::vector<std::shared_ptr<EntryPointSet>> _sets;
};

}  // namespace engine::di
