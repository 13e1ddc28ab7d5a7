/*
 * Drives the highlighter and keeps an end time for each timed outline, keyed by the target's
 * address. Selecting a target again replaces or drops its timer, and Tick takes off the outlines
 * whose time has come. Timers are kept even when the highlighter is gone.
 */
#include "game/core/selection/SelectionService.h"

#include <utility>

#include "engine/time/Time.h"

namespace game {

SelectionService::SelectionService(std::shared_ptr<engine::render::HighlightManager> highlight)
    : _highlight(std::move(highlight)) {}

engine::render::HighlightManager* SelectionService::Highlight() const {
    // The highlighter is a scene object: it may be gone before the scope is disposed.
    return _highlight && !_highlight->IsDestroyed() ? _highlight.get() : nullptr;
}

void SelectionService::Select(engine::Transform& target) {
    if (auto* highlight = Highlight()) highlight->SelectObject(target);
    _timers.erase(&target);
}

void SelectionService::Select(engine::Transform& target, float duration) {
    if (auto* highlight = Highlight()) highlight->SelectObject(target);
    // At game time 10 a duration of 2 stores 12, and the first Tick at 12 or later ends the
    // outline. The Ref lets Tick notice a destroyed target, which the address used as key cannot
    // show.
    _timers[&target] = Timer{engine::Ref<engine::Transform>(target), engine::Time::GameTime() + duration};
}

void SelectionService::Deselect(engine::Transform& target) {
    if (auto* highlight = Highlight()) highlight->UnselectObject(target);
    _timers.erase(&target);
}

void SelectionService::Tick() {
    if (_timers.empty()) return;
    const float now = engine::Time::GameTime();
    // Keys are collected first, because Deselect erases from _timers and would invalidate the
    // iterator of a loop still walking it.
    _removals.clear();
    for (const auto& [key, timer] : _timers)
        if (!timer.target || timer.endTime <= now) _removals.push_back(key);
    for (const engine::Transform* key : _removals) {
        const auto found = _timers.find(key);
        if (found == _timers.end()) continue;
        // A destroyed target has no outline left to take off, only its timer.
        if (engine::Transform* target = found->second.target.Get())
            Deselect(*target);
        else
            _timers.erase(found);
    }
}

void SelectionService::Dispose() {
    if (auto* highlight = Highlight()) highlight->Clear();
    _timers.clear();
    _removals.clear();
}

}  // namespace game
