/*
 * Builds the maps and actions of one asset from a parsed description, enters the asset in the
 * application's input system, and finds maps, actions and bindings by name, id or mask. The maps
 * are owned by _maps, while _mapList and _actions hold raw pointers into them in file order and so
 * live exactly as long as the asset. The constructor only builds; FromJson is what registers the
 * result. The system is held weakly, so once it is gone the lookups still work and the
 * notifications raised here are skipped.
 */
#include "engine/input/InputActionAsset.h"

#include <cctype>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputSystem.h"

namespace engine::input {

namespace {

// The casts are needed because std::tolower is undefined for a negative char, which bytes of
// non-ASCII names can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::shared_ptr<InputActionAsset> InputActionAsset::FromJson(Application& app, const Json& document,
                                                             const std::string& file) {
    // Throws on a bad file, so nothing is built or registered unless the whole document was
    // accepted.
    const InputActionAssetDescription description = ReadInputActionAsset(document, file);
    auto asset = std::make_shared<InputActionAsset>(app, description);
    // Registration needs the shared pointer, which does not exist until the constructor has
    // returned.
    InputSystem::Of(app).AddAsset(asset);
    return asset;
}

std::shared_ptr<InputActionAsset> InputActionAsset::Load(Application& app, const std::string& address) {
    const Json document = app.Module<AssetDatabase>().ReadFile(address);
    return FromJson(app, document, address + ".json");
}

InputActionAsset::InputActionAsset(Application& app, const InputActionAssetDescription& description)
    : _system(InputSystem::Of(app).weak_from_this()),
      _name(description.name),
      _controlSchemes(description.controlSchemes) {
    for (const auto& map : description.maps) {
        _maps.push_back(std::make_unique<InputActionMap>(*this, map));
        _mapList.push_back(_maps.back().get());
        // Flattens the actions in map order, so GetActions needs no walk over the maps.
        for (InputAction* action : _maps.back()->GetActions()) _actions.push_back(action);
    }
}

// Gone without Destroy, its entry in the system expires: nobody is notified.
InputActionAsset::~InputActionAsset() = default;

// The temporary shared pointer ends with this expression, so the result does not keep the system
// alive: use it at once, do not store it.
InputSystem* InputActionAsset::GetSystem() const { return _system.lock().get(); }

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    // Names ignore case but ids must match exactly. An empty id is skipped, so an empty search
    // text cannot hit a map that merely has no id.
    for (InputActionMap* map : _mapList)
        if (EqualsIgnoreCase(map->GetName(), nameOrId) || (!map->GetId().empty() && map->GetId() == nameOrId))
            return map;
    if (throwIfNotFound)
        throw ArgumentException("No action map \"" + std::string(nameOrId) + "\" in input actions \"" +
                                _name + "\"");
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // Splits at the first slash: "Driving/Horn" looks for "Horn" in the map "Driving" only. The
    // map is looked up without throwing, so an unknown map ends in the exception below, which
    // quotes the full text asked for.
    if (const size_t slash = nameOrId.find('/'); slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(nameOrId.substr(0, slash)))
            found = map->FindAction(nameOrId.substr(slash + 1));
    } else {
        for (InputActionMap* map : _mapList)
            if ((found = map->FindAction(nameOrId))) break;
    }
    if (!found && throwIfNotFound)
        throw ArgumentException("No action \"" + std::string(nameOrId) + "\" in input actions \"" + _name +
                                "\"");
    return found;
}

bool InputActionAsset::Contains(const InputAction& action) const {
    for (const InputAction* own : _actions)
        if (own == &action) return true;
    return false;
}

std::vector<InputBinding> InputActionAsset::GetBindings() const {
    std::vector<InputBinding> bindings;
    for (const InputActionMap* map : _mapList)
        bindings.insert(bindings.end(), map->GetBindings().begin(), map->GetBindings().end());
    return bindings;
}

// The index runs on across maps and counts composites and their parts too. With three bindings in
// the first map, a match on the second binding of the second map returns 3 + 1 = 4.
int32_t InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    action = nullptr;
    int32_t index = 0;
    for (const InputActionMap* map : _mapList)
        for (const InputBinding& binding : map->GetBindings()) {
            if (binding.Matches(mask)) {
                action = map->FindAction(binding.action);
                return index;
            }
            ++index;
        }
    return -1;
}

int32_t InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (size_t i = 0; i < _controlSchemes.size(); ++i)
        if (EqualsIgnoreCase(_controlSchemes[i].name, name)) return static_cast<int32_t>(i);
    return -1;
}

bool InputActionAsset::UsesBinding(const InputBinding& binding) const {
    return !_bindingMask || binding.Matches(*_bindingMask);
}

// Raised once per map, with a null action, because the mask and the device list belong to the
// asset as a whole.
void InputActionAsset::NotifyBoundControls(InputActionChange change) {
    if (InputSystem* system = GetSystem())
        for (InputActionMap* map : _mapList) system->OnActionChange.Raise(change, nullptr, map);
}

// The mask is replaced between the two notifications, so handlers of the first still see the old
// mask and handlers of the second see the new one.
void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    NotifyBoundControls(InputActionChange::BoundControlsAboutToChange);
    _bindingMask = std::move(mask);
    NotifyBoundControls(InputActionChange::BoundControlsChanged);
}

void InputActionAsset::SetDevices(std::optional<std::vector<InputDevice*>> devices) {
    NotifyBoundControls(InputActionChange::BoundControlsAboutToChange);
    _devices = std::move(devices);
    NotifyBoundControls(InputActionChange::BoundControlsChanged);
}

bool InputActionAsset::IsEnabled() const {
    for (const InputActionMap* map : _mapList)
        if (map->IsEnabled()) return true;
    return false;
}

void InputActionAsset::Enable() {
    for (InputActionMap* map : _mapList) map->Enable();
}

void InputActionAsset::Disable() {
    for (InputActionMap* map : _mapList) map->Disable();
}

// Disabling comes first, while the asset is still registered, so actions in progress are canceled
// with the system at hand. A later call returns at once. The locked pointer keeps the system alive
// during RemoveAsset.
void InputActionAsset::Destroy() {
    if (_destroyed) return;
    Disable();
    _destroyed = true;
    if (auto system = _system.lock()) system->RemoveAsset(*this);
}

}  // namespace engine::input
