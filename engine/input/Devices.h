#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/input/Controls.h"
#include "engine/input/Touch.h"
#include "engine/math/Types.h"

namespace engine::input {

class InputSystem;

// One input device of an application. Code, tests and input scripts drive a device by calling
// its methods; the calls are queued and take effect, in the order made, when the input system
// reads its devices in the frame's Input phase. So a key pressed and released between two
// frames is still seen pressed and released in the next one, and what actions report is exact
// to the frame. The getters answer the state as of the last read.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    DeviceKind GetKind() const { return _kind; }
    const std::string& GetName() const { return _name; }
    int32_t GetDeviceId() const { return _deviceId; }
    // Made for the on-screen controls rather than standing for hardware.
    bool IsVirtual() const { return _virtual; }

protected:
    InputDevice(InputSystem& system, DeviceKind kind, std::string name, int32_t deviceId, bool isVirtual)
        : _system(system), _kind(kind), _name(std::move(name)), _deviceId(deviceId), _virtual(isVirtual) {}

    InputSystem& _system;

private:
    DeviceKind _kind;
    std::string _name;
    int32_t _deviceId;
    bool _virtual;
};

class Keyboard final : public InputDevice {
public:
    Keyboard(InputSystem& system, std::string name, int32_t deviceId, bool isVirtual)
        : InputDevice(system, DeviceKind::Keyboard, std::move(name), deviceId, isVirtual) {}

    // Pressing a key that is down, or releasing one that is up, changes nothing.
    void Press(Key key);
    void Release(Key key);
    bool IsKeyDown(Key key) const { return _down.test(static_cast<size_t>(key)); }
    // Whether the key went down / up during the last read, also when it went back within it (a
    // press and release queued between two frames is seen as both).
    bool WasPressedThisFrame(Key key) const { return _pressedThisFrame.test(static_cast<size_t>(key)); }
    bool WasReleasedThisFrame(Key key) const { return _releasedThisFrame.test(static_cast<size_t>(key)); }

private:
    friend class InputSystem;
    std::bitset<static_cast<size_t>(Key::Count)> _down;
    std::bitset<static_cast<size_t>(Key::Count)> _pressedThisFrame;
    std::bitset<static_cast<size_t>(Key::Count)> _releasedThisFrame;
};

class Gamepad final : public InputDevice {
public:
    Gamepad(InputSystem& system, std::string name, int32_t deviceId, bool isVirtual)
        : InputDevice(system, DeviceKind::Gamepad, std::move(name), deviceId, isVirtual) {}

    // A stick's deflection: each axis in [-1, 1], longer vectors are shortened to length 1.
    void SetStick(GamepadStick stick, Vector2 value);
    Vector2 GetStick(GamepadStick stick) const { return _sticks[static_cast<size_t>(stick)]; }

private:
    friend class InputSystem;
    Vector2 _sticks[static_cast<size_t>(GamepadStick::Count)] = {};
};

// Fingers on the screen, by touch id (any non-negative number the caller picks; the UI event
// system sees each touch as the pointer of that id). Positions are screen pixels, origin at
// the bottom-left. Beginning a touch whose id is down, or moving or ending one that is not,
// throws InvalidOperationException at the call.
class Touchscreen final : public InputDevice {
public:
    Touchscreen(InputSystem& system, std::string name, int32_t deviceId);

    void BeginTouch(int32_t touchId, Vector2 position);
    void MoveTouch(int32_t touchId, Vector2 position);
    void EndTouch(int32_t touchId);
    // The system took the touch away (a call came in): it ends as canceled.
    void CancelTouch(int32_t touchId);

    // Whether the touch is down once the queued calls have taken effect.
    bool IsTouchDown(int32_t touchId) const { return _queuedDown.count(touchId) > 0; }

private:
    friend class InputSystem;
    std::shared_ptr<detail::TouchRecords> _records;
    // Ids down once every queued call is applied, so misuse is reported where it is made.
    std::unordered_set<int32_t> _queuedDown;
};

}  // namespace engine::input
