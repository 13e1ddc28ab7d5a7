/*
 * Mirrors the player's inventory in a fixed row of slot presenters, driven by events from the
 * player facade. An initialised inventory refills the row, item events touch single slots, and a
 * disposed inventory empties it; each of these paths ends by refreshing the weight. Clicks run the
 * other way: they ask the inventory for another current item, and the selected look for an item
 * follows from the current-item event. `_inventory` is null until an inventory arrives and again
 * after it is disposed, and clicks do nothing then.
 */
#include "game/gameplay/hud/UIPlayerInventoryPresenter.h"

#include "engine/core/Log.h"
#include "game/core/localization/LnFormat.h"

namespace game {

UIPlayerInventoryPresenter::UIPlayerInventoryPresenter(std::shared_ptr<UIPlayerInventoryView> view,
                                                       std::shared_ptr<IPlayerFacade> player,
                                                       std::shared_ptr<DatabaseService> databaseService)
    : _view(std::move(view)), _player(std::move(player)), _databaseService(std::move(databaseService)) {
    // Unset slot references are skipped, so `_slots` can be shorter than the view's list. It keeps
    // the view's order, which decides the slot that fills first.
    for (const auto& slotView : _view->Slots()) {
        UIPlayerInventorySlotView* slot = slotView.Get();
        if (!slot) continue;
        _slots.push_back(std::make_unique<UIPlayerInventorySlotPresenter>(slotView.Lock()));
        _subscriptions.push_back(
            _slots.back()->OnClickedEvent.Connect(this, &UIPlayerInventoryPresenter::OnSlotClicked));
    }
    IPlayerFacade& p = *_player;
    _subscriptions.push_back(p.OnItemAddedEvent().Connect(this, &UIPlayerInventoryPresenter::OnItemAdded));
    _subscriptions.push_back(
        p.OnItemRemovedEvent().Connect(this, &UIPlayerInventoryPresenter::OnItemRemoved));
    _subscriptions.push_back(
        p.OnCurrentItemChangedEvent().Connect(this, &UIPlayerInventoryPresenter::OnCurrentItemChanged));
    _subscriptions.push_back(
        p.OnInventoryInitializedEvent().Connect(this, &UIPlayerInventoryPresenter::SetupSlots));
    _subscriptions.push_back(
        p.OnInventoryDisposedEvent().Connect(this, &UIPlayerInventoryPresenter::ClearSlots));
}

void UIPlayerInventoryPresenter::Dispose() {
    // This cuts both the facade's events and the slots' click events; each slot then releases its
    // own button.
    _subscriptions.clear();
    for (auto& slot : _slots) slot->Dispose();
}

// Clearing first keeps items of an earlier inventory from staying on screen. With three slots and
// five items, the fourth Show returns false and ends the loop.
void UIPlayerInventoryPresenter::SetupSlots(const std::shared_ptr<InventoryController>& inventory) {
    _inventory = inventory;
    for (auto& slot : _slots) slot->Clear();
    if (_inventory) {
        // The list may hold more than the strip: the rest is carried unseen.
        for (const Item& item : _inventory->GetItems())
            if (!Show(item)) break;
        OnCurrentItemChanged(_inventory->GetCurrentItem());
    }
    UpdateWeight();
}

void UIPlayerInventoryPresenter::ClearSlots() {
    _inventory = nullptr;
    for (auto& slot : _slots) slot->Clear();
    UpdateWeight();
}

void UIPlayerInventoryPresenter::OnItemAdded(const Item& item) {
    // An item that already has a slot, for example because SetupSlots read it from the list, must
    // not take a second one.
    if (item && !SlotOf(item)) Show(item);
    UpdateWeight();
}

void UIPlayerInventoryPresenter::OnItemRemoved(const Item& item) {
    // An item carried beyond the strip has no slot, so only the weight changes.
    if (UIPlayerInventorySlotPresenter* slot = item ? SlotOf(item) : nullptr) slot->Clear();
    UpdateWeight();
}

void UIPlayerInventoryPresenter::OnCurrentItemChanged(const Item& item) {
    // A null item would equal the item of every empty slot and mark them all as selected.
    if (!item) return;
    for (auto& slot : _slots) {
        if (slot->GetItem() == item)
            slot->SetSelectedState();
        else
            slot->SetDeselectedState();
    }
}

void UIPlayerInventoryPresenter::OnSlotClicked(UIPlayerInventorySlotPresenter& slot) {
    if (!_inventory || !_inventory->CanChangeItem()) return;
    // The slot's item is copied: the change may clear or refill slots.
    const Item item = slot.GetItem();
    _inventory->SetCurrentItem(item);
    // OnCurrentItemChanged ignores a null item, so the look of a clicked empty slot has to be set
    // here.
    if (!item) Select(slot);
}

bool UIPlayerInventoryPresenter::Show(const Item& item) {
    for (auto& slot : _slots) {
        if (!slot->IsEmpty()) continue;
        // If the catalogue lookup throws, SetItem never runs and the slot stays free for the next
        // item. The result is still true, so SetupSlots goes on with the rest of the list.
        try {
            slot->SetItem(item, _databaseService->GetInventoryItem(*item));
        } catch (...) {
            engine::LogCurrentException("[UIPlayerInventoryPresenter] Showing the item '" + item->typeId +
                                        "'");
        }
        return true;
    }
    return false;
}

void UIPlayerInventoryPresenter::Select(const UIPlayerInventorySlotPresenter& selected) {
    for (auto& slot : _slots) {
        if (slot.get() == &selected)
            slot->SetSelectedState();
        else
            slot->SetDeselectedState();
    }
}

void UIPlayerInventoryPresenter::UpdateWeight() {
    if (_view->IsDestroyed()) return;
    if (engine::ui::Text* text = _view->Weight())
        text->SetText(LnFormat::Weight(_inventory ? _inventory->GetWeight() : 0.0f));
}

// Empty slots hold null, so a null item would find the first of them; callers check the item
// beforehand.
UIPlayerInventorySlotPresenter* UIPlayerInventoryPresenter::SlotOf(const Item& item) {
    for (auto& slot : _slots)
        if (slot->GetItem() == item) return slot.get();
    return nullptr;
}

}  // namespace game
