/*
 * Checks the calls that drive the keyboard, gamepad and touchscreen and hands each one to the
 * input system as an event. Bad values and touch calls out of order throw at the call, before
 * anything is queued. The state the getters of keys and sticks read is not changed here.
 */
#include "engine/input/Devices.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/input/InputSystem.h"

namespace engine::input {

using DeviceEvent = InputSystem::DeviceEvent;

// The key's current state is not consulted, so a repeated press is queued as well.
void Keyboard::Press(Key key) {
    _system.Queue({this, DeviceEvent::Kind::Key, static_cast<uint8_t>(key), true, 0, {}});
}

void Keyboard::Release(Key key) {
    _system.Queue({this, DeviceEvent::Kind::Key, static_cast<uint8_t>(key), false, 0, {}});
}

void Gamepad::SetStick(GamepadStick stick, Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y))
        throw ArgumentException(std::string("A stick value must be finite (") + StickName(stick) + ")");
    const float length = std::sqrt(value.x * value.x + value.y * value.y);
    // Shortens the vector but keeps its direction: (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length > 1.0f) value /= length;
    _system.Queue({this, DeviceEvent::Kind::Stick, static_cast<uint8_t>(stick), false, 0, value});
}

Touchscreen::Touchscreen(InputSystem& system, std::string name, int32_t deviceId)
    : InputDevice(system, DeviceKind::Touchscreen, std::move(name), deviceId, false),
      _records(std::make_shared<detail::TouchRecords>()) {}

namespace {

void CheckTouch(int32_t touchId, Vector2 position) {
    if (touchId < 0) throw ArgumentException("A touch id is 0 or more, got " + std::to_string(touchId));
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        throw ArgumentException("A touch position must be finite (touch " + std::to_string(touchId) + ")");
}

}  // namespace

void Touchscreen::BeginTouch(int32_t touchId, Vector2 position) {
    // Runs before the id is recorded, so a refused position does not leave the touch marked as
    // down.
    CheckTouch(touchId, position);
    // The insert both tests and marks the id. The set follows the calls rather than the applied
    // events, so a touch may begin, end and begin again between two reads.
    if (!_queuedDown.insert(touchId).second)
        throw InvalidOperationException("Touch " + std::to_string(touchId) + " began while it is down");
    _system.Queue({this, DeviceEvent::Kind::TouchBegin, 0, true, touchId, position});
}

void Touchscreen::MoveTouch(int32_t touchId, Vector2 position) {
    CheckTouch(touchId, position);
    if (!_queuedDown.count(touchId))
        throw InvalidOperationException("Touch " + std::to_string(touchId) + " moved while it is not down");
    _system.Queue({this, DeviceEvent::Kind::TouchMove, 0, true, touchId, position});
}

void Touchscreen::EndTouch(int32_t touchId) {
    // The erase finds and forgets the id in one step, so a second end or cancel throws.
    if (_queuedDown.erase(touchId) == 0)
        throw InvalidOperationException("Touch " + std::to_string(touchId) + " ended while it is not down");
    _system.Queue({this, DeviceEvent::Kind::TouchEnd, 0, false, touchId, {}});
}

void Touchscreen::CancelTouch(int32_t touchId) {
    if (_queuedDown.erase(touchId) == 0)
        throw InvalidOperationException("Touch " + std::to_string(touchId) +
                                        " was canceled while it is not down");
    _system.Queue({this, DeviceEvent::Kind::TouchCancel, 0, false, touchId, {}});
}

}  // namespace engine::input
