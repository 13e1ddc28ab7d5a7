/*
 * Keeps a character's item list, the item in the hands, the weight sum and the two-handed flag in
 * step. Construction derives the last three from the items already in the model. After that Add
 * and Remove change the list and the derived values first and raise the inventory events
 * afterwards, and the other removing methods end in Remove. Charging runs beside this as one
 * coroutine per item, which holds weak references only and so keeps neither the item nor the
 * controller alive.
 */
#include "game/characters/inventory/InventoryController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

InventoryController::InventoryController(std::shared_ptr<InventoryModel> inventory,
                                         std::shared_ptr<CoroutinesService> coroutinesService,
                                         std::shared_ptr<DatabaseService> databaseService)
    : _inventory(std::move(inventory)),
      _coroutinesService(std::move(coroutinesService)),
      _databaseService(std::move(databaseService)) {
    // Raises no event: nobody can have subscribed to a controller still under construction.
    Prepare();
}

void InventoryController::Prepare() {
    for (const Item& item : _inventory->Items) {
        // Null entries and items without a catalogue entry stay in the list and count towards the
        // capacity, but add no weight.
        if (!item || !_databaseService->HasInventoryItem(*item)) continue;
        const InventoryItem& entry = _databaseService->GetInventoryItem(*item);
        _weight += entry.Weight();
        _hasTwoHandedItem = _hasTwoHandedItem || entry.IsTwoHanded();
        if (entry.IsTwoHanded()) _currentItem = item;
    }
    // A two-handed item found above takes precedence over list order; without one the first item
    // is in the hands.
    if (!_inventory->Items.empty() && !_currentItem) _currentItem = _inventory->Items.front();
}

void InventoryController::SetCurrentItem(const Item& item) {
    if (_hasTwoHandedItem || item == _currentItem) return;
    _currentItem = item;
    OnCurrentItemChangedEvent.Raise(_currentItem);
}

bool InventoryController::IsFull() const {
    if (_hasTwoHandedItem) return true;
    // Compared as signed 64-bit numbers, so a negative capacity means full: with no items, 0 >= -1
    // holds, where an unsigned comparison would turn -1 into a huge limit.
    return static_cast<int64_t>(_inventory->Items.size()) >= _inventory->Capacity;
}

void InventoryController::Add(const Item& item) {
    if (!item || IsFull()) return;
    auto& items = _inventory->Items;
    // Compares pointers, not types: two separate items of one type can both be carried.
    if (std::find(items.begin(), items.end(), item) != items.end()) return;
    if (!_databaseService->HasInventoryItem(*item)) {
        // Refused before anything changes, so the list, "owned" and the weight stay in step.
        engine::Log::Warning("[InventoryController] The item type '" + item->typeId +
                             "' has no catalogue entry and cannot be carried");
        return;
    }
    const InventoryItem& entry = _databaseService->GetInventoryItem(*item);
    ContainerExtensions::GetOwnedState(item->stats)->Change(true);
    item->lastOwnerId = _inventory->OwnerId;
    items.push_back(item);
    _weight += entry.Weight();
    _currentItem = item;
    _hasTwoHandedItem = entry.IsTwoHanded();
    // A handler may change the inventory again: each event passes its own copy of the item.
    const Item added = item;
    OnItemAddedEvent.Raise(added);
    OnCurrentItemChangedEvent.Raise(added);
}

const InventoryItem& InventoryController::GetInventoryItem(const ItemModel& item) const {
    return _databaseService->GetInventoryItem(item);
}

void InventoryController::Remove(const Item& target) {
    if (!target) return;
    auto& items = _inventory->Items;
    auto it = std::find(items.begin(), items.end(), target);
    if (it == items.end()) return;
    // The caller's reference may point into the list.
    const Item item = target;
    ContainerExtensions::GetOwnedState(item->stats)->Change(false);
    // A handler of "owned" may already have removed it through a nested Remove.
    it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return;
    items.erase(it);
    _hasTwoHandedItem = false;
    // Mirrors Prepare and Add: an item without an entry never added weight, so none is taken off.
    if (_databaseService->HasInventoryItem(*item))
        _weight -= _databaseService->GetInventoryItem(*item).Weight();
    // No other carried item moves up; the hands stay empty until the next Add or SetCurrentItem.
    if (_currentItem == item) _currentItem = nullptr;
    OnItemRemovedEvent.Raise(item);
    // Tested after the removal event: if one of its handlers has put a new item in the hands, no
    // empty-hands notice follows.
    if (!_currentItem) OnCurrentItemChangedEvent.Raise(_currentItem);
}

void InventoryController::RemoveAll() {
    // Walks a copy, because each Remove erases from the live list and would break the iteration.
    const std::vector<Item> carried = _inventory->Items;
    for (const Item& item : carried) Remove(item);
}

void InventoryController::Remove() {
    // The argument refers to the very field Remove clears; this works because Remove copies the
    // pointer before it changes anything.
    if (_currentItem) Remove(_currentItem);
}

void InventoryController::Charge() {
    if (_currentItem) StartCharging(_currentItem);
}

void InventoryController::ChargeAll() {
    const std::vector<Item> carried = _inventory->Items;
    for (const Item& item : carried) StartCharging(item);
}

void InventoryController::StartCharging(const Item& item) {
    // Needs a controller owned by a shared_ptr, as the factory makes it. Otherwise the weak
    // pointer is empty and charging would run without its events.
    _coroutinesService->StartCoroutine(ChargeRoutine(weak_from_this(), item));
}

// Static and given its arguments by value, so the coroutine frame keeps no pointer to the
// controller across a suspension.
engine::Routine InventoryController::ChargeRoutine(std::weak_ptr<InventoryController> controller,
                                                   std::weak_ptr<ItemModel> weakItem) {
    float lastEnergy = 0.0f;
    {
        // This strong reference ends with the block, before the first co_await; held longer, it
        // would keep a dropped item alive between frames. A null item ends the routine here too.
        const std::shared_ptr<ItemModel> item = weakItem.lock();
        if (!item) co_return;
        const ContainerModel& stats = item->stats;
        if (!ContainerExtensions::HasChargeEnergy(stats) || !ContainerExtensions::HasEnergy(stats)) co_return;
        const auto& energy = ContainerExtensions::GetEnergy(stats);
        if (energy->IsMax()) co_return;
        lastEnergy = energy->value;
        ContainerExtensions::GetChargeEnergy(stats)->Change(true);
        // A controller that is gone only silences the event; the charging itself goes on.
        if (const auto owner = controller.lock()) owner->OnItemEnergyStartedChargingEvent.Raise(item);
    }
    for (;;) {
        co_await engine::NextFrame();
        const std::shared_ptr<ItemModel> item = weakItem.lock();
        if (!item) co_return;
        const auto& energy = ContainerExtensions::GetEnergy(item->stats);
        if (energy->IsMax()) break;
        // A frame without game time proves nothing and is let pass. With time passed, energy going
        // from 4.0 to 4.2 continues, while 4.0 after 4.0 stops.
        if (engine::Time::DeltaTime() > 0.0f && energy->value <= lastEnergy) break;
        lastEnergy = energy->value;
    }
    const std::shared_ptr<ItemModel> item = weakItem.lock();
    if (!item) co_return;
    // Full and stalled charging both arrive here, so the finished event alone does not mean full
    // energy. The flag drops first, and handlers of the event find it already off.
    ContainerExtensions::GetChargeEnergy(item->stats)->Change(false);
    if (const auto owner = controller.lock()) owner->OnItemEnergyFinishedChargingEvent.Raise(item);
}

}  // namespace game
