#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputActionsReader.h"
#include "engine/input/InputRecords.h"

namespace engine {
class Application;
}

namespace engine::input {

class InputDevice;
class InputSystem;

// A set of action maps and control schemes read from an input-actions file, live in one
// application's input system from its creation until Destroy (or its last owner lets go).
// It starts disabled.
class InputActionAsset {
public:
    // Decodes the file's JSON (`file` names it in errors) and builds the asset in `app`'s
    // input system. Throws AssetException listing every problem of a bad file.
    static std::shared_ptr<InputActionAsset> FromJson(Application& app, const Json& document,
                                                      const std::string& file);
    // Reads "<address>.json" through the application's asset database, then as FromJson.
    static std::shared_ptr<InputActionAsset> Load(Application& app, const std::string& address);

    InputActionAsset(Application& app, const InputActionAssetDescription& description);
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& GetName() const { return _name; }
    const std::vector<InputActionMap*>& GetActionMaps() const { return _mapList; }
    // By name (case-insensitive) or id; null when missing, or ArgumentException when asked to throw.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", a bare action name (the first map that has it) or an id.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // Every action, map by map, in order.
    const std::vector<InputAction*>& GetActions() const { return _actions; }
    std::vector<InputAction*>::const_iterator begin() const { return _actions.begin(); }
    std::vector<InputAction*>::const_iterator end() const { return _actions.end(); }
    bool Contains(const InputAction& action) const;

    // Every map's bindings, map by map, in order.
    std::vector<InputBinding> GetBindings() const;
    // The index in GetBindings() of the first binding the mask matches, and its action; -1 and
    // null when none does.
    int32_t FindBinding(const InputBinding& mask, InputAction*& action) const;

    const std::vector<InputControlScheme>& GetControlSchemes() const { return _controlSchemes; }
    // Index of the scheme of that name (case-insensitive), -1 when there is none.
    int32_t FindControlSchemeIndex(std::string_view name) const;

    // Only bindings the mask matches are used; nothing set means all are.
    const std::optional<InputBinding>& GetBindingMask() const { return _bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask);
    // Only these devices are read; nothing set means every device of the system.
    const std::optional<std::vector<InputDevice*>>& GetDevices() const { return _devices; }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices);

    // Whether any action is enabled.
    bool IsEnabled() const;
    // Every map, in order, with its notifications.
    void Enable();
    void Disable();

    // Disables everything and leaves the input system: the asset reads nothing afterwards.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

    // The input system it lives in, or null once that is gone.
    InputSystem* GetSystem() const;
    // Whether a binding takes part given the binding mask.
    bool UsesBinding(const InputBinding& binding) const;

private:
    void NotifyBoundControls(InputActionChange change);

    std::weak_ptr<InputSystem> _system;
    std::string _name;
    std::vector<std::unique_ptr<InputActionMap>> _maps;
    std::vector<InputActionMap*> _mapList;
    std::vector<InputAction*> _actions;
    std::vector<InputControlScheme> _controlSchemes;
    std::optional<InputBinding> _bindingMask;
    std::optional<std::vector<InputDevice*>> _devices;
    bool _destroyed = false;
};

}  // namespace engine::input
