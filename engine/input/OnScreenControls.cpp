/*
 * Turns touches on on-screen controls into key presses and stick deflections of the input system's
 * on-screen devices. The pointer methods track whether a control is held and call the send
 * methods, which resolve the control path, fetch the device and note whether it was left away from
 * rest. That note lets a disabled or rebound control be put back to rest.
 */
#include "engine/input/OnScreenControls.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine::input {

// Rest is sent first, while the old path still says which key or stick to let go.
void OnScreenControl::SetControlPath(std::string path) {
    SendRest();
    controlPath = std::move(path);
    _parsed = false;
}

const ControlPath* OnScreenControl::Path() {
    // Failures are cached along with the text, so a bad path is logged once, not on every press.
    if (!_parsed || _parsedText != controlPath) {
        _parsed = true;
        _parsedText = controlPath;
        std::string error;
        _path = ParseControlPath(controlPath, error);
        if (_path && !Accepts(*_path)) {
            error = "control path \"" + controlPath + "\" is not a control a " + GetTypeName() + " drives";
            _path.reset();
        }
        if (!_path) Log::Error("[input] " + GetTypeName() + " '" + GetName() + "': " + error);
    }
    return _path ? &*_path : nullptr;
}

void OnScreenControl::SendButton(bool down) {
    const ControlPath* path = Path();
    if (!path) return;
    auto& device = static_cast<Keyboard&>(InputSystem::Of(GetApplication()).GetOnScreenDevice(path->device));
    if (down)
        device.Press(path->key);
    else
        device.Release(path->key);
    _active = down;
}

void OnScreenControl::SendStick(Vector2 value) {
    const ControlPath* path = Path();
    if (!path) return;
    auto& device = static_cast<Gamepad&>(InputSystem::Of(GetApplication()).GetOnScreenDevice(path->device));
    device.SetStick(path->stick, value);
    _active = value != Vector2{0.0f, 0.0f};
}

void OnScreenControl::SendRest() {
    if (!_active || !_path) return;
    if (_path->type == ControlType::Vector2)
        SendStick({0.0f, 0.0f});
    else
        SendButton(false);
    _active = false;
}

void OnScreenControl::ReleaseOnDisable() {
    // Hidden while held (its action went off, a screen closed): the control must not stay down,
    // nor come back down when it is shown under the same finger.
    OnPointerUp();
    SendRest();
}

bool OnScreenButton::Accepts(const ControlPath& path) const {
    return path.modeled && path.device == DeviceKind::Keyboard;
}

void OnScreenButton::OnPointerDown(Vector2) {
    _held = true;
    SendButton(true);
}

void OnScreenButton::OnPointerUp() {
    if (!_held) return;
    _held = false;
    SendButton(false);
}

bool OnScreenStick::Accepts(const ControlPath& path) const {
    return path.modeled && path.device == DeviceKind::Gamepad && path.part == StickPart::Whole;
}

void OnScreenStick::OnPointerDown(Vector2 position) {
    // Deflection is measured from where the finger lands, so nothing is sent until it moves.
    _origin = position;
    _dragging = true;
}

void OnScreenStick::OnDrag(Vector2 position) {
    if (!_dragging) return;
    const float range = movementRange > 0.0f ? movementRange : 1.0f;
    Vector2 value = (position - _origin) / range;
    const float length = std::sqrt(value.x * value.x + value.y * value.y);
    // Shortens the vector but keeps its direction: with a range of 50, a drag of (60, 80) gives
    // (1.2, 1.6), of length 2, and sends (0.6, 0.8).
    if (length > 1.0f) value /= length;
    SendStick(value);
}

void OnScreenStick::OnPointerUp() {
    if (!_dragging) return;
    _dragging = false;
    SendStick({0.0f, 0.0f});
}

}  // namespace engine::input
