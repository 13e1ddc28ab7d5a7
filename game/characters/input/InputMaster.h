#pragma once

#include "engine/core/Event.h"
#include "engine/input/InputAction.h"
#include "engine/math/Types.h"
#include "game/characters/input/InputActions.h"
#include "game/characters/input/InputLook.h"

namespace game {

// The game's input facade, a singleton of the root scope: the actions of the "Player" and
// "UI" maps, their state this frame, and touch look. The actions stay disabled until the local
// player's control enables them.
class InputMaster {
public:
    using InputAction = engine::input::InputAction;
    using CallbackContext = InputAction::CallbackContext;

    InputMaster();

    // Current value of "Move": x to the right, y forward.
    engine::Vector2 MoveDirection() const;
    // This frame's touch-look delta (see InputLook); call once a frame.
    engine::Vector2 LookDelta();

    InputAction& JumpButton() const { return _actions.Player().Jump(); }
    InputAction& CrouchButton() const { return _actions.Player().Crouch(); }
    InputAction& InteractButton() const { return _actions.Player().Interact(); }
    InputAction& SprintButton() const { return _actions.Player().Sprint(); }
    InputAction& ScanButton() const { return _actions.Player().Scan(); }
    InputAction& DropButton() const { return _actions.Player().Drop(); }
    InputAction& ActionButton() const { return _actions.Player().Action(); }

    // The whole asset, both maps.
    void Enable();
    void Disable();
    // The "Player" map, "Look" included.
    void EnablePlayer();
    void DisablePlayer();
    // The "Look" action alone.
    void EnableLook();
    void DisableLook();
    bool IsLookEnabled() const;
    void EnableUI();
    void DisableUI();

    // Its control is actuated now / it went down during this frame / it went up during this frame.
    static bool IsButtonPressed(const InputAction& action) { return action.IsPressed(); }
    static bool IsButtonDown(const InputAction& action) { return action.WasPressedThisFrame(); }
    static bool IsButtonUp(const InputAction& action) { return action.WasReleasedThisFrame(); }

    // Subscribe and unsubscribe to an action's performed and started notifications, by
    // (object, member function) or by the token a callback got.
    template <class T, class Method>
    void AddPerformListener(InputAction& action, T* target, Method method) {
        action.OnPerformed.Subscribe(target, method);
    }
    template <class T, class Method>
    void RemovePerformListener(InputAction& action, T* target, Method method) {
        action.OnPerformed.Unsubscribe(target, method);
    }
    engine::EventToken AddPerformListener(InputAction& action, InputAction::Callback::Callback callback) {
        return action.OnPerformed.Subscribe(std::move(callback));
    }
    void RemovePerformListener(InputAction& action, engine::EventToken token) {
        action.OnPerformed.Unsubscribe(token);
    }
    template <class T, class Method>
    void AddStartListener(InputAction& action, T* target, Method method) {
        action.OnStarted.Subscribe(target, method);
    }
    template <class T, class Method>
    void RemoveStartListener(InputAction& action, T* target, Method method) {
        action.OnStarted.Unsubscribe(target, method);
    }
    engine::EventToken AddStartListener(InputAction& action, InputAction::Callback::Callback callback) {
        return action.OnStarted.Subscribe(std::move(callback));
    }
    void RemoveStartListener(InputAction& action, engine::EventToken token) {
        action.OnStarted.Unsubscribe(token);
    }

    InputActions& GetActions() { return _actions; }

private:
    InputActions _actions;
    InputLook _look;
};

}  // namespace game
