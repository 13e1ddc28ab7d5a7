#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "game/characters/inventory/IInventoryServiceListener.h"
#include "game/core/units/UnitModel.h"

namespace game {

class CharacterRig;
class ICharacterInventoryListener;
class InventoryController;
class InventoryService;
class ItemPresenter;
class ItemRegister;
class UnitService;
class UnitView;

// Shows on a body what its inventory controller holds: the item in the hands without its
// colliders, placed by the rig; the other carried items hidden; a removed item with its
// colliders back.
class CharacterInventory : public engine::IDisposable, public IInventoryServiceListener {
public:
    engine::Event<> OnInventoryInitializedEvent;
    engine::Event<> OnInventoryDisposedEvent;

    // Listens to the inventory service at once, so a controller that already exists is bound.
    CharacterInventory(UnitView& view, CharacterRig& rig, std::shared_ptr<UnitService> unitService,
                       std::shared_ptr<InventoryService> inventoryService);
    ~CharacterInventory() override;
    CharacterInventory(const CharacterInventory&) = delete;
    CharacterInventory& operator=(const CharacterInventory&) = delete;

    void Dispose() override;

    // Told at once when a controller is bound.
    void AddListener(ICharacterInventoryListener& listener);
    void RemoveListener(ICharacterInventoryListener& listener);

    // None while unbound.
    const std::shared_ptr<InventoryController>& GetController() const { return _inventory; }

    void OnInventoryControllerRegistered(UnitView& view,
                                         const std::shared_ptr<InventoryController>& inventory) override;
    void OnInventoryControllerUnregistered(UnitView& view,
                                           const std::shared_ptr<InventoryController>& inventory) override;

    void OnCurrentItemChanged(const std::shared_ptr<ItemModel>& item);
    void OnItemRemoved(const std::shared_ptr<ItemModel>& item);

protected:
    void Bind(const std::shared_ptr<InventoryController>& inventory);
    void Unbind();
    std::shared_ptr<ItemPresenter> FindPresenter(const ItemModel* item) const;

    const UnitView* _view;
    CharacterRig& _rig;
    std::shared_ptr<InventoryService> _inventoryService;
    std::shared_ptr<ItemRegister> _items;
    std::shared_ptr<InventoryController> _inventory;
    std::shared_ptr<ItemPresenter> _lastItemPresenter;
    engine::Subscription _currentItemSubscription;
    engine::Subscription _removedSubscription;
    bool _disposed = false;
};

}  // namespace game
