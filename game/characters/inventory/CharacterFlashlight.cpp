/*
 * Switches a body's light according to the flashlights in the inventory bound to it. The inventory
 * service announces controllers, and the one for this unit view is bound. Binding, unbinding, a
 * change of the current item and a change of the tracked switch all lead to UpdateCurrentState,
 * which works the light out afresh.
 */
#include "game/characters/inventory/CharacterFlashlight.h"

#include "game/characters/inventory/CharacterFlashlightView.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

CharacterFlashlight::CharacterFlashlight(CharacterFlashlightView& view,
                                         std::shared_ptr<InventoryService> inventoryService,
                                         std::shared_ptr<DatabaseService> databaseService)
    : _unitView(view.GetUnitView()),
      _inventoryService(std::move(inventoryService)),
      _databaseService(std::move(databaseService)),
      _light(view.GetFlashlight()) {
    // Has to come before AddListener, which replays existing controllers: one of them may light
    // the body at once, and a later switch-off would undo that.
    SetLight(false);
    _inventoryService->AddListener(*this);
}

CharacterFlashlight::~CharacterFlashlight() { Dispose(); }

void CharacterFlashlight::Dispose() {
    // The view disposes this object explicitly and the destructor calls again, so a second run
    // must do nothing.
    if (_disposed) return;
    _disposed = true;
    Unbind();
    _inventoryService->RemoveListener(*this);
}

void CharacterFlashlight::OnInventoryControllerRegistered(
    UnitView& view, const std::shared_ptr<InventoryController>& inventory) {
    if (!_unitView || &view != _unitView) return;
    // The old binding goes even when the new controller is null; Bind then returns early and the
    // light stays off.
    Unbind();
    Bind(inventory);
}

void CharacterFlashlight::OnInventoryControllerUnregistered(UnitView& view,
                                                            const std::shared_ptr<InventoryController>&) {
    if (!_unitView || &view != _unitView) return;
    Unbind();
}

void CharacterFlashlight::Bind(const std::shared_ptr<InventoryController>& inventory) {
    if (!inventory) return;
    _inventory = inventory;
    _currentItemSubscription =
        _inventory->OnCurrentItemChangedEvent.Connect(this, &CharacterFlashlight::OnCurrentItemChanged);
    UpdateCurrentState();
}

void CharacterFlashlight::Unbind() {
    _currentItemSubscription.Reset();
    _inventory = nullptr;
    // With no inventory set, this turns the light off and drops the tracked switch.
    UpdateCurrentState();
}

bool CharacterFlashlight::IsItemFlashlight(const ItemModel& item) const {
    return _databaseService->IsFlashlight(item);
}

void CharacterFlashlight::SetLight(bool on) {
    if (engine::render::Light* light = _light.Get()) light->SetEnabled(on);
}

void CharacterFlashlight::UpdateCurrentState() {
    // Starting dark and untracked means that each early return below leaves the light off and no
    // switch subscribed.
    SetLight(false);
    _stateSubscription.Reset();
    _flashlightState = nullptr;
    if (!_inventory) return;
    const std::shared_ptr<ItemModel>& current = _inventory->GetCurrentItem();
    // A flashlight in the hands settles it, even when switched off: the stowed ones are not looked
    // at.
    if (current && IsItemFlashlight(*current)) return;
    for (const std::shared_ptr<ItemModel>& item : _inventory->GetItems()) {
        if (!item || item == current || !IsItemFlashlight(*item)) continue;
        // A flashlight without its switch is a broken item kind: it never lights the body.
        if (!ContainerExtensions::HasState(item->stats)) continue;
        const std::shared_ptr<BoolStatsModel>& state = ContainerExtensions::GetState(item->stats);
        // The first stowed flashlight that is on wins. With one that is off followed by two that
        // are on, the second is tracked and the third is never reached.
        if (!state->GetValue()) continue;
        _flashlightState = state;
        _stateSubscription =
            _flashlightState->OnChangedEvent.Connect(this, &CharacterFlashlight::OnStateChanged);
        SetLight(_flashlightState->GetValue());
        return;
    }
}

}  // namespace game
