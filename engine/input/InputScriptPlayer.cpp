/*
 * Plays a script's steps into the application's keyboard, gamepad and touchscreen as the clock
 * reaches their times. Starting notes the time and subscribes a feed to the input system's
 * before-update event. Each raise moves a cursor forward over the time-ordered steps, sends those
 * that are due to their devices, and drops the subscription once the cursor reaches the end.
 */
#include "engine/input/InputScriptPlayer.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"

namespace engine::input {

namespace {

// Times are compared in double; a step due at 1 s is not missed by a rounding error in the
// sum of sixty frame times.
constexpr double kTolerance = 1.0e-6;

}  // namespace

InputScriptPlayer::InputScriptPlayer(Application& app, InputScript script)
    : _app(app), _script(std::move(script)) {}

void InputScriptPlayer::Start() {
    InputSystem& system = InputSystem::Of(_app);
    _next = 0;
    _startTime = system.GetTime();
    _feed = system.OnBeforeUpdate.Connect(this, &InputScriptPlayer::Feed);
    Log::Info("[input] Playing " + (_script.address.empty() ? std::string("a script") : _script.address) +
              ": " + std::to_string(_script.steps.size()) + " steps");
}

void InputScriptPlayer::Stop() { _feed.Reset(); }

void InputScriptPlayer::Feed() {
    const double elapsed = InputSystem::Of(_app).GetTime() - _startTime;
    // Steps are in time order, so the first one not yet due ends the walk. A slow frame plays
    // several: at 0.5 s elapsed, steps at 0.1, 0.3 and 0.5 run and one at 0.6 waits.
    while (_next < _script.steps.size() && _script.steps[_next].at <= elapsed + kTolerance) {
        // The cursor moves on before the step is applied, so a step that throws is logged and
        // passed over, not tried again next frame.
        const InputScriptStep& step = _script.steps[_next++];
        Log::Info("[input] " + FormatFloat(static_cast<float>(step.at), 3) + " s: " + step.Describe());
        try {
            Apply(step);
        } catch (...) {
            LogCurrentException("[input] The script step \"" + step.Describe() + "\"");
        }
    }
    if (IsFinished()) {
        Log::Info("[input] Script finished after " + std::to_string(_script.steps.size()) + " steps");
        _feed.Reset();
    }
}

void InputScriptPlayer::Apply(const InputScriptStep& step) {
    InputSystem& system = InputSystem::Of(_app);
    using Kind = InputScriptStep::Kind;
    switch (step.kind) {
        case Kind::Press:
            system.GetKeyboard().Press(step.control.key);
            break;
        case Kind::Release:
            system.GetKeyboard().Release(step.control.key);
            break;
        case Kind::Stick:
            system.GetGamepad().SetStick(step.control.stick, step.value);
            break;
        case Kind::TouchBegan:
            system.GetTouchscreen().BeginTouch(step.touchId, step.value);
            break;
        case Kind::TouchMoved:
            system.GetTouchscreen().MoveTouch(step.touchId, step.value);
            break;
        case Kind::TouchEnded:
            system.GetTouchscreen().EndTouch(step.touchId);
            break;
        case Kind::TouchCanceled:
            system.GetTouchscreen().CancelTouch(step.touchId);
            break;
    }
}

}  // namespace engine::input
