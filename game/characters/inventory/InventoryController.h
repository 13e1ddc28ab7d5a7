#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routines/Routine.h"
#include "game/characters/inventory/InventoryModel.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/units/UnitModel.h"

namespace game {

// The rules of one character's carried items: capacity, the item in the hands, the summed
// weight, the two-handed rule and the charging of item energy. Everything that changes what a
// character carries goes through it; the others listen to its events.
//
// Kept: at most Capacity items, each once; at most one two-handed item, which is then the
// current item and the only one (nothing else can be added or selected).
class InventoryController : public std::enable_shared_from_this<InventoryController> {
public:
    using Item = std::shared_ptr<ItemModel>;

    engine::Event<const Item&> OnItemAddedEvent;
    engine::Event<const Item&> OnItemRemovedEvent;
    // The item in the hands changed; null for none.
    engine::Event<const Item&> OnCurrentItemChangedEvent;
    engine::Event<const Item&> OnItemEnergyStartedChargingEvent;
    engine::Event<const Item&> OnItemEnergyFinishedChargingEvent;

    InventoryController(std::shared_ptr<InventoryModel> inventory,
                        std::shared_ptr<CoroutinesService> coroutinesService,
                        std::shared_ptr<DatabaseService> databaseService);

    // The live list.
    const std::vector<Item>& GetItems() const { return _inventory->Items; }
    const Item& GetCurrentItem() const { return _currentItem; }
    float GetWeight() const { return _weight; }
    const InventoryModel& GetModel() const { return *_inventory; }

    // Ignored while a two-handed item is carried or when `item` already is current; otherwise it
    // becomes current (null and items not carried included).
    void SetCurrentItem(const Item& item);
    bool IsFull() const;
    bool HasTwoHanded() const { return _hasTwoHandedItem; }
    bool CanChangeItem() const { return !_hasTwoHandedItem; }

    // Takes the item into the hands: marks it owned by this inventory's owner and adds its weight.
    // Nothing when full, when already carried, or when the catalogue has no entry for it.
    void Add(const Item& item);
    // Throws engine::KeyNotFoundException for an item the catalogue does not know.
    const InventoryItem& GetInventoryItem(const ItemModel& item) const;
    // Nothing when the item is not carried.
    void Remove(const Item& item);
    void RemoveAll();
    // Removes the item in the hands, if any.
    void Remove();

    // Charges the item in the hands, or every carried item: each routine raises "chargeEnergy"
    // until the item's energy is full. The energy itself is raised by whoever charges items.
    void Charge();
    void ChargeAll();

private:
    void Prepare();
    void StartCharging(const Item& item);
    // Ends when the energy is full, when the item is gone, or when a frame in which game time
    // passed brought no energy (nothing is charging it, or its rate is 0): it never waits for
    // ever on the shared runner, which outlives the scene.
    static engine::Routine ChargeRoutine(std::weak_ptr<InventoryController> controller,
                                         std::weak_ptr<ItemModel> item);

    std::shared_ptr<InventoryModel> _inventory;
    std::shared_ptr<CoroutinesService> _coroutinesService;
    std::shared_ptr<DatabaseService> _databaseService;
    Item _currentItem;
    bool _hasTwoHandedItem = false;
    float _weight = 0.0f;
};

}  // namespace game
