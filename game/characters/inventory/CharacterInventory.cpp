/*
 * Carries the changes of one body's inventory over to item presenters and the rig. The inventory
 * service announces controllers, the one for this view is bound, and its events then pick,
 * postpone or drop presenters. _lastItemPresenter remembers what is in the hands, so that the next
 * change knows what to stow. Listeners are told when a binding begins and ends.
 */
#include "game/characters/inventory/CharacterInventory.h"

#include "game/characters/inventory/ICharacterInventoryListener.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/rig/CharacterRig.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"

namespace game {

CharacterInventory::CharacterInventory(UnitView& view, CharacterRig& rig,
                                       std::shared_ptr<UnitService> unitService,
                                       std::shared_ptr<InventoryService> inventoryService)
    : _view(&view),
      _rig(rig),
      _inventoryService(std::move(inventoryService)),
      _items(unitService->GetItems()) {
    // Bind may already run inside this call. No listener can have subscribed to this object by
    // then; AddListener makes up for the missed event.
    _inventoryService->AddListener(*this);
}

CharacterInventory::~CharacterInventory() { Dispose(); }

void CharacterInventory::Dispose() {
    if (_disposed) return;
    _disposed = true;
    Unbind();
    _inventoryService->RemoveListener(*this);
}

void CharacterInventory::AddListener(ICharacterInventoryListener& listener) {
    // The event was raised before this listener came, so it is called directly.
    if (_inventory) listener.OnCharacterInventoryInitialized();
    OnInventoryInitializedEvent.Subscribe(&listener,
                                          &ICharacterInventoryListener::OnCharacterInventoryInitialized);
    OnInventoryDisposedEvent.Subscribe(&listener, &ICharacterInventoryListener::OnCharacterInventoryDisposed);
}

// Removal while bound does not call OnCharacterInventoryDisposed; a listener that needs to clean
// up does so itself.
void CharacterInventory::RemoveListener(ICharacterInventoryListener& listener) {
    OnInventoryInitializedEvent.Unsubscribe(&listener,
                                            &ICharacterInventoryListener::OnCharacterInventoryInitialized);
    OnInventoryDisposedEvent.Unsubscribe(&listener,
                                         &ICharacterInventoryListener::OnCharacterInventoryDisposed);
}

void CharacterInventory::OnInventoryControllerRegistered(
    UnitView& view, const std::shared_ptr<InventoryController>& inventory) {
    if (&view != _view) return;
    // A second registration for the same view makes listeners hear the end of the old binding
    // before the start of the new one.
    Unbind();
    Bind(inventory);
}

void CharacterInventory::OnInventoryControllerUnregistered(UnitView& view,
                                                           const std::shared_ptr<InventoryController>&) {
    if (&view != _view) return;
    Unbind();
}

void CharacterInventory::Bind(const std::shared_ptr<InventoryController>& inventory) {
    if (!inventory) return;
    _inventory = inventory;
    _currentItemSubscription =
        _inventory->OnCurrentItemChangedEvent.Connect(this, &CharacterInventory::OnCurrentItemChanged);
    _removedSubscription = _inventory->OnItemRemovedEvent.Connect(this, &CharacterInventory::OnItemRemoved);
    // Raised last, so that a listener asking GetController gets the new controller.
    OnInventoryInitializedEvent.Raise();
}

void CharacterInventory::Unbind() {
    // Without a binding nothing is raised, so each disposed event answers an earlier initialized
    // one.
    if (!_inventory) return;
    _currentItemSubscription.Reset();
    _removedSubscription.Reset();
    // Cleared before the event, so listeners already find GetController empty.
    _inventory = nullptr;
    OnInventoryDisposedEvent.Raise();
}

std::shared_ptr<ItemPresenter> CharacterInventory::FindPresenter(const ItemModel* item) const {
    // The register is asked first because a model may have no presenter; callers then treat the
    // item as having nothing to show.
    if (!item || !_items->ContainsPresenter(item)) return nullptr;
    return _items->GetPresenter(*item);
}

void CharacterInventory::OnCurrentItemChanged(const std::shared_ptr<ItemModel>& item) {
    // Stowing comes before picking. Going from item A to B postpones A, then picks and rigs B; if
    // both are the same presenter, it is postponed and picked again, and so ends up in the hands.
    if (_lastItemPresenter) _lastItemPresenter->Postpone();
    if (std::shared_ptr<ItemPresenter> presenter = FindPresenter(item.get())) {
        _lastItemPresenter = presenter;
        presenter->Pick();
        _rig.TryRig(*presenter);
        return;
    }
    // The previous item is stowed and nothing is in the hands now.
    _lastItemPresenter = nullptr;
    _rig.UnsetRig();
}

void CharacterInventory::OnItemRemoved(const std::shared_ptr<ItemModel>& item) {
    // May be null if the register no longer has the item; the hands are still freed below, because
    // the held presenter is matched by its model.
    const std::shared_ptr<ItemPresenter> presenter = FindPresenter(item.get());
    if (presenter) presenter->Drop();
    // Only the item in the hands leaves them: a stowed item going away leaves the held one
    // rigged (it stays current, so no current-item change would put it back).
    if (_lastItemPresenter && _lastItemPresenter->GetModel() == item) {
        // Forgetting the presenter keeps a following current-item change from postponing an item
        // that has just been dropped. If that change came first, the pointer has already moved on
        // and this branch is skipped.
        _lastItemPresenter = nullptr;
        _rig.UnsetRig();
    }
}

}  // namespace game
