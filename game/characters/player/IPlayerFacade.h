#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/core/stats/IStats.h"

namespace game {

class EntrancePresenter;
class ILocalPlayer;
class InventoryController;
class ItemModel;
class PlayerPresenter;
class RespawnView;

// The local player as every system sees it. Systems subscribe here once; the facade binds and
// releases the underlying presenter and inventory as the local player's unit registers and
// unregisters, so subscriptions outlive every rebinding.
class IPlayerFacade {
public:
    using Item = std::shared_ptr<ItemModel>;

    virtual ~IPlayerFacade() = default;

    virtual engine::Event<const std::shared_ptr<InventoryController>&>& OnInventoryInitializedEvent() = 0;
    virtual engine::Event<>& OnInventoryDisposedEvent() = 0;
    // Null for an empty hand.
    virtual engine::Event<const Item&>& OnCurrentItemChangedEvent() = 0;
    virtual engine::Event<const Item&>& OnItemRemovedEvent() = 0;
    virtual engine::Event<const Item&>& OnItemAddedEvent() = 0;
    virtual engine::Event<const Item&>& OnItemEnergyFinishedChargingEvent() = 0;
    virtual engine::Event<const std::shared_ptr<PlayerPresenter>&>& OnPlayerPresenterInitializedEvent() = 0;
    virtual engine::Event<>& OnPlayerPresenterDisposedEvent() = 0;
    virtual engine::Event<IStats<float>&>& OnHealthChangedEvent() = 0;
    virtual engine::Event<IStats<float>&>& OnOxygenChangedEvent() = 0;
    virtual engine::Event<IStats<float>&>& OnStaminaChangedEvent() = 0;
    virtual engine::Event<>& OnBeforeDeadEvent() = 0;
    // Raised after the inventory was emptied.
    virtual engine::Event<>& OnDeadEvent() = 0;
    virtual engine::Event<>& OnAliveEvent() = 0;
    virtual engine::Event<>& OnDamagedEvent() = 0;
    virtual engine::Event<IStats<float>&>& OnEnergyStatsInitializedEvent() = 0;
    virtual engine::Event<>& OnEnergyStatsDisposedEvent() = 0;
    virtual engine::Event<IStats<float>&>& OnEnergyStatsChangedEvent() = 0;
    virtual engine::Event<IStats<bool>&>& OnUseOxygenChangedEvent() = 0;
    virtual engine::Event<IStats<bool>&>& OnInDungeonChangedEvent() = 0;
    virtual engine::Event<>& OnDefeatEvent() = 0;

    // Null while unbound.
    virtual std::shared_ptr<InventoryController> GetInventoryController() const = 0;
    // Null while unbound; systems test for it.
    virtual std::shared_ptr<PlayerPresenter> GetPlayerPresenter() const = 0;
    virtual void ToggleEntrance(EntrancePresenter& entrance) = 0;
    // The three revivals need a bound presenter.
    virtual void AliveLoseAdrenaline() = 0;
    virtual void AliveLoseLife() = 0;
    virtual void Alive() = 0;
    virtual void Defeat() = 0;
    virtual void Respawn() = 0;
    virtual void Reset() = 0;
    virtual void SetPlayer(ILocalPlayer* player, RespawnView* respawnView) = 0;
};

}  // namespace game
