#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Controls.h"
#include "engine/input/InputActionsReader.h"
#include "engine/input/InputRecords.h"
#include "engine/math/Types.h"

namespace engine::input {

class InputActionMap;
class InputSystem;
struct ControlReading;

// One action of a map: the value its bindings give, whether it is held, whether it went down
// or up during this frame, and its started/performed/canceled notifications. It is evaluated
// when the input system reads its devices (FramePhase::Input), which is also when the
// notifications are raised; a disabled action reads zero and raises nothing.
class InputAction {
public:
    // What a notification handler gets: the action, the phase it entered and when.
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        // Real seconds since start-up, and when the current press or actuation began.
        double time = 0.0;
        double startTime = 0.0;

        bool IsStarted() const { return phase == InputActionPhase::Started; }
        bool IsPerformed() const { return phase == InputActionPhase::Performed; }
        bool IsCanceled() const { return phase == InputActionPhase::Canceled; }
        template <class T>
        T ReadValue() const;
        bool ReadValueAsButton() const;
    };
    using Callback = Event<const CallbackContext&>;

    InputAction(InputActionMap& map, const InputActionDescription& description);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& GetName() const { return _description.name; }
    const std::string& GetId() const { return _description.id; }
    InputActionType GetType() const { return _description.type; }
    const std::string& GetExpectedControlType() const { return _description.expectedControlType; }
    bool IsInitialStateCheck() const { return _description.initialStateCheck; }
    // "Map/Action".
    std::string GetFullName() const;
    InputActionMap& GetActionMap() const { return _map; }
    // The map's bindings of this action, in order, composite parts included.
    std::vector<const InputBinding*> GetBindings() const;

    bool IsEnabled() const { return _enabled; }
    // Each raises the action-change notification when it changes the state. Disabling an
    // action in progress cancels it first.
    void Enable();
    void Disable();

    InputActionPhase GetPhase() const { return _phase; }
    bool IsInProgress() const {
        return _phase == InputActionPhase::Started || _phase == InputActionPhase::Performed;
    }
    // Actuated at or past the press point now (0.5 unless a Hold says otherwise).
    bool IsPressed() const { return _pressed; }
    // Went down / up during the current frame's input read.
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    // How far it is actuated, 0 to 1 (a button's value, a stick's length).
    float GetMagnitude() const { return _enabled ? _actuation : 0.0f; }
    // float for buttons and axes, Vector2 for two-axis actions; asking for the other kind throws
    // InvalidOperationException. Zero while disabled or at rest.
    template <class T>
    T ReadValue() const;
    bool ReadsVector2() const { return _description.readsVector2; }

    Callback OnStarted;
    Callback OnPerformed;
    Callback OnCanceled;

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend class InputSystem;

    // One binding as the action reads it: a control, or a composite's parts by direction.
    struct Source {
        size_t binding = 0;
        bool composite = false;
        ControlPath path;
        // Composite parts: binding index, direction (0 up, 1 down, 2 left, 3 right), control.
        struct Part {
            size_t binding = 0;
            int direction = 0;
            ControlPath path;
        };
        std::vector<Part> parts;
    };

    // What the bindings read now, given the asset's binding mask and device list.
    ControlReading ReadBindings(const InputSystem& system) const;
    // Reads the bindings and moves through the phases; raises what the change calls for.
    void Evaluate(InputSystem& system);
    // Sets the phase and raises the action's and the system's notification for it. Returns
    // whether the action is still enabled afterwards (a handler may disable it).
    bool Raise(InputSystem& system, InputActionPhase phase, Callback& callback, InputActionChange change,
               double time);
    void SetEnabled(bool enabled, bool notify);
    void ResetState();

    InputActionMap& _map;
    InputActionDescription _description;
    InputInteraction _interaction;
    std::vector<Source> _sources;

    bool _enabled = false;
    InputActionPhase _phase = InputActionPhase::Disabled;
    Vector2 _value{0.0f, 0.0f};
    float _actuation = 0.0f;
    bool _pressed = false;
    // Enabled while its control was already actuated and it checks no initial state: it
    // ignores that control until it comes back to rest.
    bool _waitForRest = false;
    double _startTime = 0.0;
    int64_t _pressedFrame = -1;
    int64_t _releasedFrame = -1;
};

template <>
float InputAction::ReadValue<float>() const;
template <>
Vector2 InputAction::ReadValue<Vector2>() const;

template <class T>
T InputAction::CallbackContext::ReadValue() const {
    return action->ReadValue<T>();
}

}  // namespace engine::input
