/*
 * Loads the input asset, resolves its maps and actions once, and connects receiver objects to
 * them. The constructor stores action pointers, the handler tables pair those pointers with
 * interface methods, and the templates below walk a table to attach or detach a receiver. The
 * receiver lists on the wrapper record who was added, which keeps a receiver from being attached
 * twice.
 */
#include "game/characters/input/InputActions.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"

namespace game {

namespace {

// One handler serves all three phases of an action, so a receiver has to tell started, performed
// and canceled apart through the context it is given.
template <class Receiver, class Table>
void Subscribe(Receiver* instance, const Table& table) {
    for (const auto& [action, handler] : table) {
        action->OnStarted.Subscribe(instance, handler);
        action->OnPerformed.Subscribe(instance, handler);
        action->OnCanceled.Subscribe(instance, handler);
    }
}

// Mirrors Subscribe: the events and handlers must match the ones attached there, or a receiver
// would keep getting calls after its removal.
template <class Receiver, class Table>
void Unsubscribe(Receiver* instance, const Table& table) {
    for (const auto& [action, handler] : table) {
        action->OnStarted.Unsubscribe(instance, handler);
        action->OnPerformed.Unsubscribe(instance, handler);
        action->OnCanceled.Unsubscribe(instance, handler);
    }
}

template <class Receiver, class Table>
void Add(std::vector<Receiver*>& list, Receiver* instance, const Table& table) {
    // The list check matters because a second subscription could deliver each phase twice to the
    // same receiver.
    if (!instance || std::find(list.begin(), list.end(), instance) != list.end()) return;
    list.push_back(instance);
    Subscribe(instance, table);
}

template <class Receiver, class Table>
void Remove(std::vector<Receiver*>& list, Receiver* instance, const Table& table) {
    const auto it = std::find(list.begin(), list.end(), instance);
    // A receiver that is not listed, null included, is left alone and nothing is unsubscribed.
    if (it == list.end()) return;
    list.erase(it);
    Unsubscribe(instance, table);
}

// Makes `instance` the sole listed receiver. Null leaves the list empty, which is the way to
// detach everyone.
template <class Receiver, class Table>
void Set(std::vector<Receiver*>& list, Receiver* instance, const Table& table) {
    for (Receiver* listed : list) Unsubscribe(listed, table);
    // Emptied before Add, whose duplicate check would otherwise skip an instance that was already
    // listed and has just been unsubscribed.
    list.clear();
    Add(list, instance, table);
}

}  // namespace

InputActions::InputActions() : InputActions(engine::Application::Require()) {}

InputActions::InputActions(engine::Application& app)
    : _asset(engine::input::InputActionAsset::Load(app, AssetAddress)) {
    // The true argument makes a missing map throw, so the map can be dereferenced in the lookups
    // that follow.
    m_Player = _asset->FindActionMap("Player", true);
    // Resolves by name at construction, so an asset that lacks an action fails here with a message
    // such as "Player/Move" and not later through a null pointer in an accessor.
    const auto find = [](InputActionMap& map, const char* name) {
        InputAction* action = map.FindAction(name);
        if (!action)
            throw engine::ArgumentException("The input actions have no action \"" + map.GetName() + "/" +
                                            name + "\"");
        return action;
    };
    m_Player_Move = find(*m_Player, "Move");
    m_Player_Look = find(*m_Player, "Look");
    m_Player_Jump = find(*m_Player, "Jump");
    m_Player_Sprint = find(*m_Player, "Sprint");
    m_Player_Crouch = find(*m_Player, "Crouch");
    m_Player_Interact = find(*m_Player, "Interact");
    m_Player_Action = find(*m_Player, "Action");
    m_Player_Scan = find(*m_Player, "Scan");
    m_Player_Drop = find(*m_Player, "Drop");
    m_UI = _asset->FindActionMap("UI", true);
    m_UI_Navigate = find(*m_UI, "Navigate");
    m_UI_Submit = find(*m_UI, "Submit");
    m_UI_Cancel = find(*m_UI, "Cancel");
    m_UI_Point = find(*m_UI, "Point");
    m_UI_Click = find(*m_UI, "Click");
    m_UI_ScrollWheel = find(*m_UI, "ScrollWheel");
    m_UI_MiddleClick = find(*m_UI, "MiddleClick");
    m_UI_RightClick = find(*m_UI, "RightClick");
    m_UI_TrackedDevicePosition = find(*m_UI, "TrackedDevicePosition");
    m_UI_TrackedDeviceOrientation = find(*m_UI, "TrackedDeviceOrientation");
}

// Destroying the wrapper destroys the asset too, so action references taken from it must not be
// used afterwards.
InputActions::~InputActions() { Dispose(); }

void InputActions::Dispose() {
    if (_asset) _asset->Destroy();
}

const engine::input::InputControlScheme& InputActions::MobileScheme() {
    // The lookup waits for the first call and its index is kept. -1 means not found yet, so a
    // failed search that gives -1 is repeated on the next call.
    if (m_MobileSchemeIndex == -1) m_MobileSchemeIndex = _asset->FindControlSchemeIndex("Mobile");
    if (m_MobileSchemeIndex < 0)
        throw engine::KeyNotFoundException("The input actions have no control scheme \"Mobile\"");
    return _asset->GetControlSchemes()[static_cast<size_t>(m_MobileSchemeIndex)];
}

// Built afresh on each call from the stored action pointers, so attaching and detaching see the
// same pairs. A new player action needs an interface method, a lookup in the constructor, an entry
// here and a larger array size.
InputActions::HandlerTable<InputActions::IPlayerActions, 9> InputActions::PlayerHandlers() const {
    return {{{m_Player_Move, &IPlayerActions::OnMove},
             {m_Player_Look, &IPlayerActions::OnLook},
             {m_Player_Jump, &IPlayerActions::OnJump},
             {m_Player_Sprint, &IPlayerActions::OnSprint},
             {m_Player_Crouch, &IPlayerActions::OnCrouch},
             {m_Player_Interact, &IPlayerActions::OnInteract},
             {m_Player_Action, &IPlayerActions::OnAction},
             {m_Player_Scan, &IPlayerActions::OnScan},
             {m_Player_Drop, &IPlayerActions::OnDrop}}};
}

// The counterpart for the UI map, with its own receiver type, so a player receiver cannot be
// attached to UI actions by mistake.
InputActions::HandlerTable<InputActions::IUIActions, 10> InputActions::UIHandlers() const {
    return {{{m_UI_Navigate, &IUIActions::OnNavigate},
             {m_UI_Submit, &IUIActions::OnSubmit},
             {m_UI_Cancel, &IUIActions::OnCancel},
             {m_UI_Point, &IUIActions::OnPoint},
             {m_UI_Click, &IUIActions::OnClick},
             {m_UI_ScrollWheel, &IUIActions::OnScrollWheel},
             {m_UI_MiddleClick, &IUIActions::OnMiddleClick},
             {m_UI_RightClick, &IUIActions::OnRightClick},
             {m_UI_TrackedDevicePosition, &IUIActions::OnTrackedDevicePosition},
             {m_UI_TrackedDeviceOrientation, &IUIActions::OnTrackedDeviceOrientation}}};
}

void InputActions::PlayerActions::AddCallbacks(IPlayerActions* instance) const {
    Add(m_Wrapper->m_PlayerActionsCallbackInterfaces, instance, m_Wrapper->PlayerHandlers());
}

// Detaches the handlers only; the instance stays in the receiver list. RemoveCallbacks does both.
void InputActions::PlayerActions::UnregisterCallbacks(IPlayerActions* instance) const {
    Unsubscribe(instance, m_Wrapper->PlayerHandlers());
}

void InputActions::PlayerActions::RemoveCallbacks(IPlayerActions* instance) const {
    Remove(m_Wrapper->m_PlayerActionsCallbackInterfaces, instance, m_Wrapper->PlayerHandlers());
}

// Replaces all listed player receivers; receivers of the UI map are unaffected, as they have their
// own list.
void InputActions::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
    Set(m_Wrapper->m_PlayerActionsCallbackInterfaces, instance, m_Wrapper->PlayerHandlers());
}

void InputActions::UIActions::AddCallbacks(IUIActions* instance) const {
    Add(m_Wrapper->m_UIActionsCallbackInterfaces, instance, m_Wrapper->UIHandlers());
}

// Like its player counterpart, this bypasses the receiver list.
void InputActions::UIActions::UnregisterCallbacks(IUIActions* instance) const {
    Unsubscribe(instance, m_Wrapper->UIHandlers());
}

void InputActions::UIActions::RemoveCallbacks(IUIActions* instance) const {
    Remove(m_Wrapper->m_UIActionsCallbackInterfaces, instance, m_Wrapper->UIHandlers());
}

void InputActions::UIActions::SetCallbacks(IUIActions* instance) const {
    Set(m_Wrapper->m_UIActionsCallbackInterfaces, instance, m_Wrapper->UIHandlers());
}

}  // namespace game
