#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "game/characters/inventory/IInventoryServiceListener.h"
#include "game/core/units/IUnitListeners.h"
#include "game/gameplay/reactions/ReactionsSystemData.h"

namespace game {

class DoorPresenter;
class FlashlightPresenter;
class IMarketFeature;
class InteractablePresenter;
class InteractableRegister;
class InventoryService;
class ItemModel;
class ItemPresenter;
class ItemRegister;
class PlayerPresenter;
class PlayerRegister;
class ReactionsService;
class UnitService;

// Plays the sound of the world's small events at the place of the thing concerned: pick-ups and
// drops, charge starts (one per cooldown), doors, oxygen charges, flashlight switches, sales.
//
// Every subscription to a unit's or an inventory's events is held here and ends with the unit's
// unregistration or with this system, so nothing raised during a scene's tear-down reaches a
// disposed system.
class ReactionsSystem final : public engine::IDisposable,
                              public IInventoryServiceListener,
                              public IUnitListener<PlayerPresenter>,
                              public IUnitListener<ItemPresenter>,
                              public IUnitListener<InteractablePresenter> {
public:
    using Inject = engine::di::Inject<UnitService, InventoryService, ReactionsService, IMarketFeature,
                                      ReactionsSystemData>;

    ReactionsSystem(std::shared_ptr<UnitService> unitService,
                    std::shared_ptr<InventoryService> inventoryService,
                    std::shared_ptr<ReactionsService> reactionsService,
                    std::shared_ptr<IMarketFeature> marketFeature, std::shared_ptr<ReactionsSystemData> data);

    // Leaves the registers too, so a system released without Dispose is never called.
    ~ReactionsSystem() override;
    void Dispose() override;

    void OnInventoryControllerRegistered(UnitView& view,
                                         const std::shared_ptr<InventoryController>& inventory) override;
    void OnInventoryControllerUnregistered(UnitView& view,
                                           const std::shared_ptr<InventoryController>& inventory) override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<InteractablePresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<InteractablePresenter>& presenter) override;

private:
    using Subscriptions = std::unordered_map<const UnitView*, std::vector<engine::Subscription>>;

    void OnGrabItem(const std::shared_ptr<ItemModel>& item);
    void OnDropItem(const std::shared_ptr<ItemModel>& item);
    void OnEnergyChargedItem(const std::shared_ptr<ItemModel>& item);
    void OnDoorOpened(DoorPresenter& door);
    void OnDoorClose(DoorPresenter& door);
    void OnPlayerOxygenCharged(PlayerPresenter& player);
    void OnFlashlightToggle(FlashlightPresenter& item);
    void OnMarketSellReactionEvent(const engine::Vector3& position);
    // Plays at the item's place; nothing for an item the register does not hold.
    void ReactAtItem(const std::shared_ptr<ItemModel>& item, const Reaction* reaction);

    std::shared_ptr<InventoryService> _inventoryService;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<IMarketFeature> _marketFeature;
    std::shared_ptr<ReactionsSystemData> _data;
    std::shared_ptr<ItemRegister> _items;
    std::shared_ptr<PlayerRegister> _players;
    std::shared_ptr<InteractableRegister> _interactables;
    float _nextChargeReactionTime = 0.0f;
    Subscriptions _inventorySubscriptions;
    Subscriptions _playerSubscriptions;
    Subscriptions _itemSubscriptions;
    Subscriptions _interactableSubscriptions;
    engine::Subscription _sellSubscription;
    bool _listening = false;
};

}  // namespace game
