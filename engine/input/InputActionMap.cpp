/*
 * Builds the actions of one map and switches them on and off as a group. Each action is switched
 * silently through SetEnabled, after which the map raises a single notification carrying itself
 * and a null action. The map stores no enabled flag: its state is read from its actions, so it
 * counts as enabled as soon as one of them is.
 */
#include "engine/input/InputActionMap.h"

#include <cctype>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

namespace engine::input {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Name, id and bindings are set before the body runs, so they are in place when each action's
// constructor receives this map.
InputActionMap::InputActionMap(InputActionAsset& asset, const InputActionMapDescription& description)
    : _asset(asset), _name(description.name), _id(description.id), _bindings(description.bindings) {
    for (const auto& action : description.actions) {
        _actions.push_back(std::make_unique<InputAction>(*this, action));
        _actionList.push_back(_actions.back().get());
    }
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (InputAction* action : _actionList)
        if (EqualsIgnoreCase(action->GetName(), nameOrId) ||
            (!action->GetId().empty() && action->GetId() == nameOrId))
            return action;
    return nullptr;
}

bool InputActionMap::IsEnabled() const {
    for (const InputAction* action : _actionList)
        if (action->IsEnabled()) return true;
    return false;
}

void InputActionMap::Enable() {
    bool changed = false;
    for (InputAction* action : _actionList)
        if (!action->IsEnabled()) {
            action->SetEnabled(true, false);
            // Asks the action again, so the map reports a change only if an action really ended up
            // enabled.
            changed |= action->IsEnabled();
        }
    if (!changed) return;
    if (InputSystem* system = _asset.GetSystem())
        system->OnActionChange.Raise(InputActionChange::ActionMapEnabled, nullptr, this);
}

void InputActionMap::Disable() {
    bool changed = false;
    for (InputAction* action : _actionList)
        if (action->IsEnabled()) {
            // The second argument turns off the action's own change notification; the map's single
            // one below stands for all.
            action->SetEnabled(false, false);
            changed = true;
        }
    if (!changed) return;
    if (InputSystem* system = _asset.GetSystem())
        system->OnActionChange.Raise(InputActionChange::ActionMapDisabled, nullptr, this);
}

}  // namespace engine::input
