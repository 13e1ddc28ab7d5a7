/*
 * Turns one touch that began on the right half of the screen into a look delta. GetLookDelta
 * drives it: with no touch tracked it searches the active ones, otherwise it checks that the
 * tracked touch still runs and returns its movement. _started tells which of the two happens, and
 * _touch is read only while it is set.
 */
#include "game/characters/input/InputLook.h"

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "game/characters/input/InputUtils.h"

namespace game {

using engine::input::TouchPhase;

namespace {

engine::input::InputSystem* SystemOf(const engine::input::InputAction& action) {
    return action.GetActionMap().GetAsset().GetSystem();
}

}  // namespace

InputLook::InputLook(engine::input::InputAction& lookState) : _lookState(&lookState) {
    if (auto* system = SystemOf(lookState)) system->EnableTouchTracking();
    // A touch qualifies when it starts at or beyond this line: with a width of 1920 the line is
    // 960, so a start at x = 960 counts and one at 959 does not.
    _width = static_cast<float>(engine::render::Screen::Width()) * 0.5f;
}

engine::Vector2 InputLook::GetLookDelta() {
    if (!_lookState->IsEnabled()) {
        // The stored touch stays; with _started cleared the next call searches again.
        _started = false;
        return {0.0f, 0.0f};
    }
    if (!_started) {
        StartSearch();
        return {0.0f, 0.0f};
    }
    // IsFinished also clears the tracking, so the search for another touch begins with the next
    // call.
    if (IsFinished()) return {0.0f, 0.0f};
    return _touch.GetDelta();
}

void InputLook::StartSearch() {
    auto* system = SystemOf(*_lookState);
    if (!system) return;
    // Every qualifying touch replaces the one before: the last in the list wins.
    for (const engine::input::Touch& touch : system->GetActiveTouches()) {
        if (!touch.IsValid()) continue;
        const TouchPhase phase = touch.GetPhase();
        if (phase == TouchPhase::Canceled || phase == TouchPhase::Ended) continue;
        // The start position decides, not the current one, so a drag may cross into the left half
        // and keep turning the view.
        if (touch.GetStartScreenPosition().x < _width) continue;
        if (InputUtils::IsOverUI(touch.GetTouchId())) continue;
        _touch = touch;
        _started = true;
    }
}

bool InputLook::IsFinished() {
    bool running = _touch.IsValid() && _touch.IsInProgress() &&
                   (_touch.GetPhase() == TouchPhase::Moved || _touch.GetPhase() == TouchPhase::Stationary);
    // A touch that is no longer in the system's list ends the tracking, even if _touch itself
    // still reports a running phase.
    if (running) {
        running = false;
        if (auto* system = SystemOf(*_lookState))
            for (const engine::input::Touch& touch : system->GetActiveTouches()) running |= touch == _touch;
    }
    if (running) return false;
    _started = false;
    _touch = engine::input::Touch();
    return true;
}

}  // namespace game
