/*
 * Gives code named access to the input actions, in place of looking them up by string. The wrapper
 * holds the asset and resolved pointers; Player() and UI() hand out small views that read those
 * pointers and manage receivers for one map. A receiver implements one of the two interfaces and
 * is attached through the matching view. Settings that span both maps, such as the binding mask
 * and the devices, are forwarded to the asset. The views and the references they return depend on
 * the wrapper and its asset staying alive.
 */
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"

namespace engine {
class Application;
}

namespace game {

// The game's input actions: a typed view over the input-actions asset "InputActions" (maps
// "Player" and "UI", control scheme "Mobile"), read from the asset file input/InputActions.
class InputActions : public engine::IDisposable {
public:
    using InputAction = engine::input::InputAction;
    using InputActionMap = engine::input::InputActionMap;
    using CallbackContext = InputAction::CallbackContext;

    // Passed to the asset load in the constructor; the map, action and scheme names looked up
    // later must exist in this asset.
    static constexpr const char* AssetAddress = "input/InputActions";

    // Receiver for the "Player" map. Every method is called for the started, performed and
    // canceled phases of its action, so an implementation that should react once per press has to
    // check the phase in the context.
    class IPlayerActions {
    public:
        virtual ~IPlayerActions() = default;
        virtual void OnMove(const CallbackContext& context) = 0;
        virtual void OnLook(const CallbackContext& context) = 0;
        virtual void OnJump(const CallbackContext& context) = 0;
        virtual void OnSprint(const CallbackContext& context) = 0;
        virtual void OnCrouch(const CallbackContext& context) = 0;
        virtual void OnInteract(const CallbackContext& context) = 0;
        virtual void OnAction(const CallbackContext& context) = 0;
        virtual void OnScan(const CallbackContext& context) = 0;
        virtual void OnDrop(const CallbackContext& context) = 0;
    };

    // Receiver for the "UI" map, with the same three calls per action as IPlayerActions. All
    // methods are pure, so an implementer must supply even those it leaves empty.
    class IUIActions {
    public:
        virtual ~IUIActions() = default;
        virtual void OnNavigate(const CallbackContext& context) = 0;
        virtual void OnSubmit(const CallbackContext& context) = 0;
        virtual void OnCancel(const CallbackContext& context) = 0;
        virtual void OnPoint(const CallbackContext& context) = 0;
        virtual void OnClick(const CallbackContext& context) = 0;
        virtual void OnScrollWheel(const CallbackContext& context) = 0;
        virtual void OnMiddleClick(const CallbackContext& context) = 0;
        virtual void OnRightClick(const CallbackContext& context) = 0;
        virtual void OnTrackedDevicePosition(const CallbackContext& context) = 0;
        virtual void OnTrackedDeviceOrientation(const CallbackContext& context) = 0;
    };

    // A non-owning view of the player map, cheap to copy because it holds one pointer. All copies
    // made from one wrapper share its receiver list, so a receiver added through one can be
    // removed through another.
    struct PlayerActions {
        // Has to be set before any member is used, as they all dereference it.
        // InputActions::Player() fills it in.
        InputActions* m_Wrapper = nullptr;

        InputAction& Move() const { return *m_Wrapper->m_Player_Move; }
        InputAction& Look() const { return *m_Wrapper->m_Player_Look; }
        InputAction& Jump() const { return *m_Wrapper->m_Player_Jump; }
        InputAction& Sprint() const { return *m_Wrapper->m_Player_Sprint; }
        InputAction& Crouch() const { return *m_Wrapper->m_Player_Crouch; }
        InputAction& Interact() const { return *m_Wrapper->m_Player_Interact; }
        InputAction& Action() const { return *m_Wrapper->m_Player_Action; }
        InputAction& Scan() const { return *m_Wrapper->m_Player_Scan; }
        InputAction& Drop() const { return *m_Wrapper->m_Player_Drop; }
        InputActionMap& Get() const { return *m_Wrapper->m_Player; }
        // Switches this map alone; the wrapper's own Enable and Disable act on the whole asset.
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool IsEnabled() const { return Get().IsEnabled(); }
        // Lets the view be passed directly where an action map is expected.
        operator InputActionMap&() const { return Get(); }

        // Ignored for none or for a receiver already added.
        void AddCallbacks(IPlayerActions* instance) const;
        // Unsubscribes without editing the receiver list, so a listed instance still counts as
        // added and a later AddCallbacks ignores it.
        void UnregisterCallbacks(IPlayerActions* instance) const;
        // The full reverse of AddCallbacks: takes the instance off the list and unsubscribes it.
        // Does nothing if it was not listed.
        void RemoveCallbacks(IPlayerActions* instance) const;
        // Detaches all receivers in the list, then adds this one. Null only detaches.
        void SetCallbacks(IPlayerActions* instance) const;
    };

    // The same kind of view for the UI map. It works on a separate receiver list, so changes made
    // here leave player receivers attached.
    struct UIActions {
        InputActions* m_Wrapper = nullptr;

        InputAction& Navigate() const { return *m_Wrapper->m_UI_Navigate; }
        InputAction& Submit() const { return *m_Wrapper->m_UI_Submit; }
        InputAction& Cancel() const { return *m_Wrapper->m_UI_Cancel; }
        InputAction& Point() const { return *m_Wrapper->m_UI_Point; }
        InputAction& Click() const { return *m_Wrapper->m_UI_Click; }
        InputAction& ScrollWheel() const { return *m_Wrapper->m_UI_ScrollWheel; }
        InputAction& MiddleClick() const { return *m_Wrapper->m_UI_MiddleClick; }
        InputAction& RightClick() const { return *m_Wrapper->m_UI_RightClick; }
        InputAction& TrackedDevicePosition() const { return *m_Wrapper->m_UI_TrackedDevicePosition; }
        InputAction& TrackedDeviceOrientation() const { return *m_Wrapper->m_UI_TrackedDeviceOrientation; }
        InputActionMap& Get() const { return *m_Wrapper->m_UI; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool IsEnabled() const { return Get().IsEnabled(); }
        operator InputActionMap&() const { return Get(); }

        // Null and already listed receivers are ignored, as in the player view.
        void AddCallbacks(IUIActions* instance) const;
        void UnregisterCallbacks(IUIActions* instance) const;
        // Call this before a listed receiver is destroyed, because the wrapper keeps a plain
        // pointer to it.
        void RemoveCallbacks(IUIActions* instance) const;
        // Detaches every listed UI receiver first; null leaves none.
        void SetCallbacks(IUIActions* instance) const;
    };

    // Reads the asset file through the application's asset database and finds both maps and
    // every action by name. Throws AssetException for a bad file and ArgumentException naming
    // a missing map or action.
    InputActions();
    // The default constructor delegates here with the application from Application::Require();
    // this one takes it explicitly.
    explicit InputActions(engine::Application& app);
    ~InputActions() override;
    // Not copyable: a copy would share the asset, and the first of the two destroyed would destroy
    // it for both.
    InputActions(const InputActions&) = delete;
    InputActions& operator=(const InputActions&) = delete;

    // Destroys the asset.
    void Dispose() override;

    // Direct access to the asset behind the typed views. Changes made through it affect the same
    // actions that the accessors return.
    engine::input::InputActionAsset& GetAsset() const { return *_asset; }

    // The mask and the device list are stored by the asset and not here, so these accessors agree
    // with changes made on the asset directly.
    const std::optional<engine::input::InputBinding>& GetBindingMask() const {
        return _asset->GetBindingMask();
    }
    void SetBindingMask(std::optional<engine::input::InputBinding> mask) {
        _asset->SetBindingMask(std::move(mask));
    }
    const std::optional<std::vector<engine::input::InputDevice*>>& GetDevices() const {
        return _asset->GetDevices();
    }
    // Taken by value and moved on, so a caller can hand over a temporary list without another
    // copy. The devices themselves are referred to by pointer.
    void SetDevices(std::optional<std::vector<engine::input::InputDevice*>> devices) {
        _asset->SetDevices(std::move(devices));
    }
    const std::vector<engine::input::InputControlScheme>& GetControlSchemes() const {
        return _asset->GetControlSchemes();
    }
    bool Contains(const InputAction& action) const { return _asset->Contains(action); }
    // Iterating over the wrapper walks the asset's actions, so a range-based for works on it
    // directly.
    std::vector<InputAction*>::const_iterator begin() const { return _asset->begin(); }
    std::vector<InputAction*>::const_iterator end() const { return _asset->end(); }
    // Applies to the asset as a whole. To switch gameplay input without menus, use
    // Player().Enable() or Player().Disable().
    void Enable() { _asset->Enable(); }
    void Disable() { _asset->Disable(); }
    std::vector<engine::input::InputBinding> GetBindings() const { return _asset->GetBindings(); }
    // Serves names or ids known only at run time; for fixed actions the views avoid the lookup.
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
        return _asset->FindAction(actionNameOrId, throwIfNotFound);
    }
    // `action` is an output: it is passed on by reference for the asset to fill in beside the
    // returned index.
    int32_t FindBinding(const engine::input::InputBinding& bindingMask, InputAction*& action) const {
        return _asset->FindBinding(bindingMask, action);
    }

    // Views over the maps; the actions they reach are the wrapper's, whatever its constness.
    PlayerActions Player() const { return PlayerActions{const_cast<InputActions*>(this)}; }
    UIActions UI() const { return UIActions{const_cast<InputActions*>(this)}; }
    // Throws KeyNotFoundException when the asset has no scheme "Mobile".
    const engine::input::InputControlScheme& MobileScheme();

private:
    // A pointer to an interface method. Calling through it still dispatches virtually, so the
    // receiver's override runs.
    template <class Receiver>
    using Handler = void (Receiver::*)(const CallbackContext&);
    // The size is part of the type, so too many entries fail to compile. Too few would leave a
    // null action at the end, which the subscribe loop would dereference; keep the count in step
    // with the entries.
    template <class Receiver, size_t N>
    using HandlerTable = std::array<std::pair<InputAction*, Handler<Receiver>>, N>;
    HandlerTable<IPlayerActions, 9> PlayerHandlers() const;
    HandlerTable<IUIActions, 10> UIHandlers() const;

    // Shared ownership does not decide the asset's end: Dispose destroys it explicitly, even if
    // others still hold the pointer.
    std::shared_ptr<engine::input::InputActionAsset> _asset;

    // The names of the generated wrapper this class stands for.
    InputActionMap* m_Player = nullptr;
    // Receivers added and not yet removed, without duplicates or null. They are not owned.
    std::vector<IPlayerActions*> m_PlayerActionsCallbackInterfaces;
    // This and the other action pointers are set once in the constructor and not owned. A missing
    // action throws there, so they are non-null in a constructed wrapper.
    InputAction* m_Player_Move = nullptr;
    InputAction* m_Player_Look = nullptr;
    InputAction* m_Player_Jump = nullptr;
    InputAction* m_Player_Sprint = nullptr;
    InputAction* m_Player_Crouch = nullptr;
    InputAction* m_Player_Interact = nullptr;
    InputAction* m_Player_Action = nullptr;
    InputAction* m_Player_Scan = nullptr;
    InputAction* m_Player_Drop = nullptr;
    InputActionMap* m_UI = nullptr;
    // Kept apart from the player list, as the receivers have a different interface and are
    // attached to different actions.
    std::vector<IUIActions*> m_UIActionsCallbackInterfaces;
    InputAction* m_UI_Navigate = nullptr;
    InputAction* m_UI_Submit = nullptr;
    InputAction* m_UI_Cancel = nullptr;
    InputAction* m_UI_Point = nullptr;
    InputAction* m_UI_Click = nullptr;
    InputAction* m_UI_ScrollWheel = nullptr;
    InputAction* m_UI_MiddleClick = nullptr;
    InputAction* m_UI_RightClick = nullptr;
    InputAction* m_UI_TrackedDevicePosition = nullptr;
    InputAction* m_UI_TrackedDeviceOrientation = nullptr;
    // Index of the "Mobile" scheme within the asset, or -1 until MobileScheme() has found it.
    int32_t m_MobileSchemeIndex = -1;
};

}  // namespace game
