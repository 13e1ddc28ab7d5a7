#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionsReader.h"
#include "engine/input/InputRecords.h"

namespace engine::input {

class InputActionAsset;

// A named group of actions with their bindings, switched on and off together.
class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, const InputActionMapDescription& description);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& GetName() const { return _name; }
    const std::string& GetId() const { return _id; }
    InputActionAsset& GetAsset() const { return _asset; }
    const std::vector<InputAction*>& GetActions() const { return _actionList; }
    const std::vector<InputBinding>& GetBindings() const { return _bindings; }
    // By name (case-insensitive) or id; null when there is none.
    InputAction* FindAction(std::string_view nameOrId) const;

    // Whether any of its actions is enabled.
    bool IsEnabled() const;
    // Enables every action that is off and raises ActionMapEnabled once (nothing when all were
    // on); Disable cancels what is in progress, disables every action and raises
    // ActionMapDisabled once (nothing when all were off).
    void Enable();
    void Disable();

private:
    friend class InputActionAsset;
    friend class InputSystem;

    InputActionAsset& _asset;
    std::string _name;
    std::string _id;
    std::vector<InputBinding> _bindings;
    std::vector<std::unique_ptr<InputAction>> _actions;
    std::vector<InputAction*> _actionList;
};

}  // namespace engine::input
