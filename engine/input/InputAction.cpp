/*
 * Turns the bindings of one action into a value, a press state and started, performed and canceled
 * callbacks. The constructor gathers the map's bindings into sources; Evaluate takes the most
 * actuated of them from ReadBindings, updates the press state, then moves the phase by the hold
 * interaction or, without one, by the action type. Raise sets each phase and calls the handlers,
 * which may disable the action or move its phase, so Evaluate tests the result before going on to
 * a further step. A disabled action is not evaluated and reads as zero.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"

namespace engine::input {

namespace {

// Gives the index into the directions array of ReadBindings: 0 up, 1 down, 2 left, 3 right. Any
// other name counts as right. Only the name is lowercased, so the texts compared with must be
// lowercase.
int PartDirection(const std::string& name) {
    const auto is = [&](const char* text) {
        if (name.size() != std::char_traits<char>::length(text)) return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != text[i]) return false;
        return true;
    };
    if (is("up")) return 0;
    if (is("down")) return 1;
    if (is("left")) return 2;
    return 3;
}

ControlPath ParseChecked(const std::string& text) {
    std::string error;
    auto path = ParseControlPath(text, error);
    // The reader refused the file already when a path does not parse.
    return path ? *path : ControlPath{};
}

}  // namespace

InputAction::InputAction(InputActionMap& map, const InputActionDescription& description)
    : _map(map), _description(description) {
    std::string error;
    // If the interaction text does not parse, _interaction keeps its default.
    if (auto interaction = ParseInteraction(description.interactions, error)) _interaction = *interaction;
    const auto& bindings = map.GetBindings();
    // Our composite that the following parts belong to, while one is open.
    std::optional<size_t> open;
    // Parts belong to the composite right before them in the list. A composite of this action
    // followed by four parts becomes one source with four parts. Any binding that is not a part
    // closes the open composite, so the parts of another action's composite are skipped.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const InputBinding& binding = bindings[i];
        if (binding.isPartOfComposite) {
            if (open)
                _sources[*open].parts.push_back({i, PartDirection(binding.name), ParseChecked(binding.path)});
            continue;
        }
        open.reset();
        if (binding.action != description.name) continue;
        Source source;
        // Sources refer to bindings by index into the map's list, and ReadBindings looks them up
        // there again, so that list must keep its order.
        source.binding = i;
        source.composite = binding.isComposite;
        if (!binding.isComposite) source.path = ParseChecked(binding.path);
        _sources.push_back(std::move(source));
        if (binding.isComposite) open = _sources.size() - 1;
    }
}

std::string InputAction::GetFullName() const { return _map.GetName() + "/" + GetName(); }

std::vector<const InputBinding*> InputAction::GetBindings() const {
    std::vector<const InputBinding*> out;
    for (const auto& binding : _map.GetBindings())
        if (binding.action == GetName()) out.push_back(&binding);
    return out;
}

bool InputAction::WasPressedThisFrame() const {
    const InputSystem* system = _map.GetAsset().GetSystem();
    // A negative frame means no press is recorded.
    return system && _pressedFrame >= 0 && _pressedFrame == system->GetFrame();
}

bool InputAction::WasReleasedThisFrame() const {
    const InputSystem* system = _map.GetAsset().GetSystem();
    return system && _releasedFrame >= 0 && _releasedFrame == system->GetFrame();
}

template <>
float InputAction::ReadValue<float>() const {
    // The type is checked before the enabled state, so a wrong read throws on a disabled action
    // too.
    if (ReadsVector2())
        throw InvalidOperationException("Action " + GetFullName() + " reads a Vector2, not a float");
    return _enabled ? _value.x : 0.0f;
}

template <>
Vector2 InputAction::ReadValue<Vector2>() const {
    if (!ReadsVector2())
        throw InvalidOperationException("Action " + GetFullName() + " reads a float, not a Vector2");
    return _enabled ? _value : Vector2{0.0f, 0.0f};
}

bool InputAction::CallbackContext::ReadValueAsButton() const { return action && action->IsPressed(); }

void InputAction::Enable() { SetEnabled(true, true); }

void InputAction::Disable() { SetEnabled(false, true); }

// Leaves the phase and the pressed and released frames alone, so a press seen this frame is still
// reported after the action is disabled.
void InputAction::ResetState() {
    _value = Vector2{0.0f, 0.0f};
    _actuation = 0.0f;
    _pressed = false;
    _waitForRest = false;
}

void InputAction::SetEnabled(bool enabled, bool notify) {
    if (enabled == _enabled) return;
    InputSystem* system = _map.GetAsset().GetSystem();
    if (enabled) {
        // Without a system, or on a destroyed asset, enabling does nothing and the action stays
        // disabled.
        if (!system || _map.GetAsset().IsDestroyed()) return;
        _enabled = true;
        _phase = InputActionPhase::Waiting;
        ResetState();
        // Without an initial state check, a control held while the action comes on is not a
        // press: the action waits for it to come back to rest. With one, the next input read
        // sees it as actuated.
        if (!_description.initialStateCheck) _waitForRest = ReadBindings(*system).actuation > 0.0f;
        if (notify) system->OnActionChange.Raise(InputActionChange::ActionEnabled, this, &_map);
        return;
    }
    // An action in progress is canceled while still enabled, with its state cleared first so that
    // handlers read zero. The phase becomes Disabled only afterwards, because Raise itself ends a
    // cancel in Waiting.
    if (IsInProgress() && system) {
        ResetState();
        Raise(*system, InputActionPhase::Canceled, OnCanceled, InputActionChange::ActionCanceled,
              system->GetTime());
    }
    _enabled = false;
    _phase = InputActionPhase::Disabled;
    ResetState();
    if (notify && system) system->OnActionChange.Raise(InputActionChange::ActionDisabled, this, &_map);
}

// Calls the action's own handlers, then the system-wide ones; an exception from either is logged
// and does not stop the other. Returns true if the action is still enabled and in the phase the
// handlers left untouched, with a cancel counting as settled in Waiting. If a performed handler
// disables the action, the result is false and the caller must not advance the phase.
bool InputAction::Raise(InputSystem& system, InputActionPhase phase, Callback& callback,
                        InputActionChange change, double time) {
    _phase = phase;
    const CallbackContext context{this, phase, time, _startTime};
    try {
        callback.Raise(context);
    } catch (...) {
        LogCurrentException("[input] A " + std::string(ToString(phase)) + " handler of " + GetFullName());
    }
    try {
        system.OnActionChange.Raise(change, this, &_map);
    } catch (...) {
        LogCurrentException("[input] An action-change handler");
    }
    if (!_enabled) return false;
    // Canceled lasts only while the handlers run. The second test keeps a phase that a handler set
    // in the meantime.
    if (phase == InputActionPhase::Canceled && _phase == InputActionPhase::Canceled)
        _phase = InputActionPhase::Waiting;
    return phase == InputActionPhase::Canceled ? _phase == InputActionPhase::Waiting : _phase == phase;
}

ControlReading InputAction::ReadBindings(const InputSystem& system) const {
    const InputActionAsset& asset = _map.GetAsset();
    const auto& bindings = _map.GetBindings();
    const std::vector<InputDevice*>* only = asset.GetDevices() ? &*asset.GetDevices() : nullptr;
    const float pressPoint = _interaction.pressPoint;
    // The most actuated binding drives the action.
    ControlReading best;
    for (const Source& source : _sources) {
        ControlReading reading;
        if (source.composite) {
            float directions[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            bool used = false;
            for (const auto& part : source.parts) {
                // Parts that the asset does not use are left out; a composite with no usable part
                // is skipped altogether.
                if (!asset.UsesBinding(bindings[part.binding])) continue;
                used = true;
                // When several parts name the same direction, the strongest one counts.
                directions[part.direction] =
                    std::max(directions[part.direction], system.Read(part.path, only).value.x);
            }
            if (!used) continue;
            // Each direction counts as pressed or not, and a diagonal is as long as a straight push.
            const auto on = [&](int d) { return directions[d] >= pressPoint ? 1.0f : 0.0f; };
            // Up and right give (1, 1), whose length of about 1.414 scales it to (0.707, 0.707).
            // Opposite directions cancel out, and left with right alone reads as zero with no
            // actuation.
            Vector2 value{on(3) - on(2), on(0) - on(1)};
            const float length = std::sqrt(value.x * value.x + value.y * value.y);
            if (length > 0.0f) value /= length;
            reading.value = value;
            reading.actuation = length > 0.0f ? 1.0f : 0.0f;
        } else {
            if (!asset.UsesBinding(bindings[source.binding])) continue;
            reading = system.Read(source.path, only);
        }
        // The comparison is strict, so on a tie the earlier binding wins.
        if (reading.actuation > best.actuation) best = reading;
    }
    return best;
}

void InputAction::Evaluate(InputSystem& system) {
    if (!_enabled) return;
    const float pressPoint = _interaction.pressPoint;
    // Releasing takes a lower reading than pressing, so a value hovering at the press point does
    // not flicker. With a press point of 0.5 the release point is 0.375: a press at 0.5 holds at
    // 0.4 and ends at 0.3.
    const float releasePoint = pressPoint * 0.75f;
    const ControlReading best = ReadBindings(system);

    // Returns before any state is updated, so a control held since the action was enabled causes
    // no press and no callback until it has been at rest.
    if (_waitForRest) {
        if (best.actuation > 0.0f) return;
        _waitForRest = false;
    }
    const int64_t frame = system.GetFrame();
    const double now = system.GetTime();
    const bool wasPressed = _pressed;
    _pressed =
        wasPressed ? best.actuation >= releasePoint && best.actuation > 0.0f : best.actuation >= pressPoint;
    if (_pressed && !wasPressed) _pressedFrame = frame;
    if (!_pressed && wasPressed) _releasedFrame = frame;
    // Must be compared before the stored value is overwritten on the next line.
    const bool changed = best.value != _value;
    _value = best.value;
    _actuation = best.actuation;
    const bool actuated = best.actuation > 0.0f;

    using Phase = InputActionPhase;
    using Change = InputActionChange;
    const auto started = [&] {
        // Set before raising, because Raise passes it to the handlers and the hold below measures
        // from it.
        _startTime = now;
        return Raise(system, Phase::Started, OnStarted, Change::ActionStarted, now);
    };
    const auto performed = [&] {
        return Raise(system, Phase::Performed, OnPerformed, Change::ActionPerformed, now);
    };
    const auto canceled = [&] {
        return Raise(system, Phase::Canceled, OnCanceled, Change::ActionCanceled, now);
    };

    // A hold starts on the press and performs once the duration has passed: with 0.4 seconds and a
    // press at 10.0, at the first evaluation from 10.4 on. Letting go earlier cancels it. It then
    // stays performed until the release, which cancels. The action type plays no part here.
    if (_interaction.hold) {
        if (_phase == Phase::Waiting && _pressed && !started()) return;
        if (_phase == Phase::Started) {
            if (!_pressed) {
                canceled();
                return;
            }
            if (now - _startTime >= static_cast<double>(_interaction.duration)) performed();
            return;
        }
        if (_phase == Phase::Performed && !_pressed) canceled();
        return;
    }
    switch (_description.type) {
        case InputActionType::Button:
            // The tests run in sequence, so a full press raises started and performed in one
            // evaluation. A reading of 0.3 with a press point of 0.5 only starts the action. A
            // started button cancels at rest, a performed one as soon as the press ends.
            if (_phase == Phase::Waiting && actuated && !started()) return;
            if (_phase == Phase::Started && _pressed && !performed()) return;
            if ((_phase == Phase::Started && !actuated) || (_phase == Phase::Performed && !_pressed))
                canceled();
            return;
        case InputActionType::Value:
            if (_phase == Phase::Waiting) {
                // The first actuation raises both callbacks. After that performed comes only when
                // the value changes, and a return to rest cancels.
                if (actuated && started()) performed();
                return;
            }
            if (_phase == Phase::Performed) {
                if (!actuated)
                    canceled();
                else if (changed)
                    performed();
            }
            return;
        case InputActionType::PassThrough:
            // Performs on each change, the one back to zero included, without started or canceled.
            // At zero the phase is set back to Waiting by hand, unless a handler has already moved
            // it.
            if (changed && performed() && !actuated) _phase = Phase::Waiting;
            return;
    }
}

}  // namespace engine::input
