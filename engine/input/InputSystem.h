#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/input/Controls.h"
#include "engine/input/Devices.h"
#include "engine/input/InputRecords.h"
#include "engine/input/Touch.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Slider;
}

namespace engine::input {

class InputAction;
class InputActionAsset;
class InputActionMap;
class OnScreenControl;

// What a control reads now: its value (a float in x, or two axes) and how far it is actuated.
struct ControlReading {
    Vector2 value{0.0f, 0.0f};
    float actuation = 0.0f;
};

// The input of one application: its devices, the action assets alive in it, and the global
// action-change notification. Once per frame, in FramePhase::Input, it applies what was done
// to the devices since the last frame, in order, and after each change evaluates every
// enabled action, so the actions' notifications are raised there, before the frame's ticks.
//
// Touches also reach the UI there: each touch is the event system's pointer of its id, a touch
// that begins on an on-screen control presses it until it lifts, one that begins on a
// selectable selects it (or clears the selection when it begins on anything else), and one that
// lifts on the button or toggle it began on clicks it.
class InputSystem : public std::enable_shared_from_this<InputSystem> {
public:
    explicit InputSystem(Application& app);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Of(Application& app);
    // The input system of the application being stepped.
    static InputSystem& Current();

    Application& GetApplication() const { return _app; }

    Keyboard& GetKeyboard() { return *_keyboard; }
    Gamepad& GetGamepad() { return *_gamepad; }
    Touchscreen& GetTouchscreen() { return *_touchscreen; }
    const std::vector<InputDevice*>& GetDevices() const { return _deviceList; }
    // The device on-screen controls of that layout drive (Keyboard or Gamepad), made on first
    // use; bindings read it like any device of its layout.
    InputDevice& GetOnScreenDevice(DeviceKind kind);

    // The active-touch list: every contact in progress and those that ended this frame, in the
    // order they began. Empty while touch tracking is off (the default).
    void EnableTouchTracking() { _touchTracking = true; }
    void DisableTouchTracking() { _touchTracking = false; }
    bool IsTouchTrackingEnabled() const { return _touchTracking; }
    // The list is kept by the system and refreshed as touches change, so reading it every frame
    // copies nothing.
    const std::vector<Touch>& GetActiveTouches() const;

    // Raised for every action or map enabled or disabled, every started, performed or canceled
    // action, and around changes of the controls bindings reach (a device added, a binding mask
    // or device list set). `action` is set for action kinds (with its map), `map` alone for the
    // map kinds and the bound-controls kinds.
    Event<InputActionChange, InputAction*, InputActionMap*> OnActionChange;
    // Raised at the start of every input read, before the devices are read: where input
    // scripts feed the devices.
    Event<> OnBeforeUpdate;

    // The frame's input read (run by the Input phase).
    void Update();
    // The frame of the latest input read, and real seconds since start-up.
    int64_t GetFrame() const;
    double GetTime() const;

    // Used by the devices, assets and actions of this system.
    struct DeviceEvent {
        enum class Kind : uint8_t { Key, Stick, TouchBegin, TouchMove, TouchEnd, TouchCancel };
        InputDevice* device = nullptr;
        Kind kind = Kind::Key;
        uint8_t control = 0;
        bool down = false;
        int32_t touchId = 0;
        Vector2 value{0.0f, 0.0f};
    };
    void Queue(const DeviceEvent& event) { _queue.push_back(event); }
    void AddAsset(const std::shared_ptr<InputActionAsset>& asset);
    void RemoveAsset(const InputActionAsset& asset);
    // The live assets, oldest first.
    std::vector<std::shared_ptr<InputActionAsset>> GetAssets() const;
    ControlReading Read(const ControlPath& path, const std::vector<InputDevice*>* only) const;
    // Raises `change` (one of the two bound-controls kinds) for every map of every live asset.
    void NotifyBoundControls(InputActionChange change);

private:
    void Apply(const DeviceEvent& event);
    void ApplyTouch(const DeviceEvent& event);
    void EvaluateActions();
    void BeginTouchFrame();
    void RefreshActiveTouches();
    void TouchBegan(int32_t touchId, Vector2 position);
    void TouchMoved(int32_t touchId, Vector2 position);
    void TouchLifted(int32_t touchId, Vector2 position, bool canceled);
    ControlReading ReadDevice(const InputDevice& device, const ControlPath& path) const;
    InputDevice& AddDevice(std::unique_ptr<InputDevice> device);

    Application& _app;
    std::vector<std::unique_ptr<InputDevice>> _devices;
    std::vector<InputDevice*> _deviceList;
    Keyboard* _keyboard = nullptr;
    Gamepad* _gamepad = nullptr;
    Touchscreen* _touchscreen = nullptr;
    InputDevice* _onScreenKeyboard = nullptr;
    InputDevice* _onScreenGamepad = nullptr;
    std::vector<DeviceEvent> _queue;
    std::vector<std::weak_ptr<InputActionAsset>> _assets;
    bool _touchTracking = false;
    std::vector<Touch> _activeTouches;
    int64_t _frame = -1;
    // Per touch id: the on-screen control it presses and the selectable it began on.
    std::unordered_map<int32_t, Ref<OnScreenControl>> _pressedControls;
    std::unordered_map<int32_t, Ref<GameObject>> _pressedObjects;
    // Per touch id: the slider it drags, from the touch's start until it lifts.
    std::unordered_map<int32_t, Ref<ui::Slider>> _draggedSliders;
};

}  // namespace engine::input
