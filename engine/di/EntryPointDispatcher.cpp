/*
 * Runs the callbacks that containers registered for each phase, driven by hooks on the
 * application's frame phases. A set collects callbacks, is handed to the dispatcher while active,
 * and has its Start and PostStart run by the first EntryPointStart phase that finds it; only then
 * do the tick phases reach it. Callbacks may add or deactivate sets in the middle of a phase, so
 * the loops go by index or over a snapshot and hold shared pointers, and deactivated sets are
 * dropped after the loop.
 */
#include "engine/di/EntryPointDispatcher.h"

#include <algorithm>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::di {

const char* ToString(EntryPhase phase) {
    switch (phase) {
        case EntryPhase::Initialize:
            return "Initialize";
        case EntryPhase::PostInitialize:
            return "PostInitialize";
        case EntryPhase::Start:
            return "Start";
        case EntryPhase::PostStart:
            return "PostStart";
        case EntryPhase::FixedTick:
            return "FixedTick";
        case EntryPhase::PostFixedTick:
            return "PostFixedTick";
        case EntryPhase::Tick:
            return "Tick";
        case EntryPhase::PostTick:
            return "PostTick";
        case EntryPhase::LateTick:
            return "LateTick";
        case EntryPhase::PostLateTick:
            return "PostLateTick";
        case EntryPhase::Count:
            break;
    }
    // Reached for Count and for a value outside the enum.
    return "?";
}

void EntryPointSet::Add(EntryPhase phase, std::string typeName, std::function<void()> call) {
    _calls[static_cast<size_t>(phase)].push_back(
        std::make_shared<const Call>(Call{std::move(typeName), std::move(call)}));
}

std::vector<std::string> EntryPointSet::Names(EntryPhase phase) const {
    std::vector<std::string> names;
    for (const auto& call : _calls[static_cast<size_t>(phase)]) names.push_back(call->typeName);
    return names;
}

bool EntryPointSet::NeedsDispatch() const {
    // Relies on the enum's order: Initialize is 0 and PostInitialize is 1, so the scan begins at 2
    // and a set holding only those two gives false.
    for (size_t phase = static_cast<size_t>(EntryPhase::Start); phase < _calls.size(); ++phase)
        if (!_calls[phase].empty()) return true;
    return false;
}

void EntryPointSet::Run(EntryPhase phase) {
    auto& calls = _calls[static_cast<size_t>(phase)];
    // Indexed and re-checked: a call may dispose the container, which clears the lists.
    for (size_t i = 0; _active && i < calls.size(); ++i) {
        // Held, so that clearing the list during the call does not destroy the running function.
        const std::shared_ptr<const Call> held = calls[i];
        const Call& call = *held;
        try {
            call.fn();
        } catch (...) {
            // The catch takes exceptions of any type; a failing Tick of a type named Foo is
            // labelled "[di] Foo.Tick".
            LogCurrentException("[di] " + call.typeName + "." + ToString(phase));
        }
    }
}

void EntryPointSet::Deactivate() {
    // Cleared before the lists, so destructors of captured objects already see the set as
    // inactive. Nothing sets it back.
    _active = false;
    for (auto& calls : _calls) calls.clear();
}

EntryPointDispatcher::EntryPointDispatcher(Application& app) {
    // The hooks capture this, so the dispatcher must outlive their last call.
    app.AddPhaseHook(FramePhase::EntryPointStart, [this] { RunStart(); });
    app.AddPhaseHook(FramePhase::FixedTick, [this] { Run(EntryPhase::FixedTick); });
    app.AddPhaseHook(FramePhase::PostFixedTick, [this] { Run(EntryPhase::PostFixedTick); });
    app.AddPhaseHook(FramePhase::Tick, [this] { Run(EntryPhase::Tick); });
    app.AddPhaseHook(FramePhase::PostTick, [this] { Run(EntryPhase::PostTick); });
    app.AddPhaseHook(FramePhase::LateTick, [this] { Run(EntryPhase::LateTick); });
    app.AddPhaseHook(FramePhase::PostLateTick, [this] { Run(EntryPhase::PostLateTick); });
}

void EntryPointDispatcher::Add(std::shared_ptr<EntryPointSet> set) {
    if (set && set->IsActive()) _sets.push_back(std::move(set));
}

size_t EntryPointDispatcher::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(_sets.begin(), _sets.end(), [](const auto& s) { return s->IsActive(); }));
}

void EntryPointDispatcher::RunStart() {
    // Containers built during this phase start in the next frame.
    std::vector<std::shared_ptr<EntryPointSet>> starting;
    for (const auto& set : _sets)
        if (set->IsActive() && !set->IsStarted()) starting.push_back(set);
    // Marked before any callback runs, so a set is taken for starting once. With sets A and B the
    // order is A.Start, B.Start, A.PostStart, B.PostStart; activity is checked again each time
    // because an earlier callback may have disposed a later set.
    for (const auto& set : starting) set->MarkStarted();
    for (const auto& set : starting)
        if (set->IsActive()) set->Run(EntryPhase::Start);
    for (const auto& set : starting)
        if (set->IsActive()) set->Run(EntryPhase::PostStart);
    Prune();
}

void EntryPointDispatcher::Run(EntryPhase phase) {
    // Indexed, each set held while it runs: a tick may build containers (they start next
    // frame) or dispose them (pruned afterwards), and copying the list would allocate each phase.
    for (size_t i = 0; i < _sets.size(); ++i) {
        const std::shared_ptr<EntryPointSet> set = _sets[i];
        // A set added during this loop is still visited, since the size is read again each time,
        // but it is not started yet and is skipped.
        if (set->IsActive() && set->IsStarted() && set->Has(phase)) set->Run(phase);
    }
    Prune();
}

void EntryPointDispatcher::Prune() {
    // remove_if keeps the order of the remaining sets, which is the order they run in.
    _sets.erase(std::remove_if(_sets.begin(), _sets.end(), [](const auto& s) { return !s->IsActive(); }),
                _sets.end());
}

}  // namespace engine::di
