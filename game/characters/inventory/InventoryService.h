#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "game/characters/inventory/IInventoryServiceListener.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/units/UnitService.h"
#include "game/core/utils/OrderedMap.h"

namespace game {

// Gives every registered player unit its own inventory controller and tells its listeners when
// controllers appear and go. It listens to the player register from its construction, so it
// hears of a new player before the consumers that receive it as a dependency do.
class InventoryService : public engine::IDisposable, public IUnitListener<PlayerPresenter> {
public:
    using Inject = engine::di::Inject<InventoryServiceData, InventoryFactory, UnitService>;
    using ControllerMap = OrderedMap<const UnitView*, std::shared_ptr<InventoryController>>;

    engine::Event<UnitView&, const std::shared_ptr<InventoryController>&> OnInventoryRegisteredEvent;
    // While it is raised the controller is still in the map.
    engine::Event<UnitView&, const std::shared_ptr<InventoryController>&> OnInventoryUnregisteredEvent;

    InventoryService(std::shared_ptr<InventoryServiceData> inventoryServiceData,
                     std::shared_ptr<InventoryFactory> inventoryFactory,
                     std::shared_ptr<UnitService> unitService);
    ~InventoryService() override;

    // Stops listening to the player register; the controllers are left as they are.
    void Dispose() override;

    bool HasController(const UnitView& view) const { return _controllers.Contains(&view); }
    // The live map, in registration order: walk it, do not change it.
    const ControllerMap& GetControllers() const { return _controllers; }

    // Replays every existing controller in map order, then subscribes.
    void AddListener(IInventoryServiceListener& listener);
    void RemoveListener(IInventoryServiceListener& listener);

    void OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& player) override;
    // The controller is neither emptied nor disposed: whoever holds it keeps a working object.
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& player) override;

private:
    std::shared_ptr<InventoryServiceData> _inventoryServiceData;
    std::shared_ptr<InventoryFactory> _inventoryFactory;
    std::shared_ptr<PlayerRegister> _playerRegister;
    ControllerMap _controllers;
    bool _disposed = false;
};

}  // namespace game
