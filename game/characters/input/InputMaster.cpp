/*
 * Passes calls on to the action asset, its maps or the "Look" action, and takes the look delta
 * from a touch tracker built over that same action.
 */
#include "game/characters/input/InputMaster.h"

namespace game {

// _look keeps a pointer to the action it gets from _actions, so _actions has to be constructed
// first; the declaration order in the class ensures that.
InputMaster::InputMaster() : _actions(), _look(_actions.Player().Look()) {}

engine::Vector2 InputMaster::MoveDirection() const {
    return _actions.Player().Move().ReadValue<engine::Vector2>();
}

engine::Vector2 InputMaster::LookDelta() { return _look.GetLookDelta(); }

void InputMaster::Enable() { _actions.Enable(); }

void InputMaster::Disable() { _actions.Disable(); }

void InputMaster::EnablePlayer() { _actions.Player().Enable(); }

void InputMaster::DisablePlayer() { _actions.Player().Disable(); }

void InputMaster::EnableLook() { _actions.Player().Look().Enable(); }

void InputMaster::DisableLook() { _actions.Player().Look().Disable(); }

bool InputMaster::IsLookEnabled() const { return _actions.Player().Look().IsEnabled(); }

void InputMaster::EnableUI() { _actions.UI().Enable(); }

void InputMaster::DisableUI() { _actions.UI().Disable(); }

}  // namespace game
