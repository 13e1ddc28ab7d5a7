/*
 * Queues actions and runs them from an Update-phase hook. Later stores a due time and an earliest
 * frame; Advance moves out what is ready, then runs it.
 */
#include "engine/sdk/StandIn.h"

#include <algorithm>

namespace engine::sdk {

DeferredActions::DeferredActions(Application& app, std::string what) : _app(app), _what(std::move(what)) {
    std::weak_ptr<bool> alive = _alive;
    app.AddPhaseHook(FramePhase::Update, [this, alive] {
        // The weak pointer expires with this object, so the hook checks it before touching any
        // member.
        if (!alive.expired()) Advance();
    });
}

void DeferredActions::Later(double seconds, std::function<void()> action) {
    const Clock& clock = _app.GetClock();
    // Asked at frame 10 and 5.0 seconds with a delay of 0.5, the action needs frame 11 or later
    // and at least 5.5 seconds.
    _pending.push_back(
        {clock.realtimeSinceStartup + std::max(0.0, seconds), clock.frameCount + 1, std::move(action)});
}

void DeferredActions::Advance() {
    if (_pending.empty()) return;
    const double now = _app.GetClock().realtimeSinceStartup;
    const int64_t frame = _app.GetClock().frameCount;
    _due.clear();
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].due <= now && _pending[i].frame <= frame) {
            _due.push_back(std::move(_pending[i]));
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Taken out first: an action may schedule more, which must wait for a later frame.
    std::vector<Pending> due = std::move(_due);
    for (auto& p : due) {
        try {
            p.action();
        } catch (...) {
            LogCurrentException("[sdk] " + _what);
        }
    }
    // Handing the emptied vector back keeps its capacity for the next frame.
    due.clear();
    _due = std::move(due);
}

}  // namespace engine::sdk
