#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Ref.h"
#include "game/characters/camera/RespawnView.h"
#include "game/characters/player/ILocalPlayer.h"
#include "game/characters/player/ILocalPlayerListener.h"
#include "game/characters/player/IPlayerFacade.h"

namespace game {

// The local player facade of both modes. It listens to one local player control at a time
// and binds itself to that player's presenter and inventory (and to the energy of the item in
// the hands) as they come and go, re-raising their events as its own: a system subscribes
// here once and hears every player bound later.
//
// The local player set through SetPlayer must stay alive until the facade is disposed or
// given another player (the facade leaves its listeners then).
class MultiPlayerFacade : public IPlayerFacade, public engine::IDisposable, public ILocalPlayerListener {
public:
    MultiPlayerFacade() = default;
    ~MultiPlayerFacade() override = default;
    MultiPlayerFacade(const MultiPlayerFacade&) = delete;
    MultiPlayerFacade& operator=(const MultiPlayerFacade&) = delete;

    engine::Event<const std::shared_ptr<InventoryController>&>& OnInventoryInitializedEvent() override {
        return _inventoryInitializedEvent;
    }
    engine::Event<>& OnInventoryDisposedEvent() override { return _inventoryDisposedEvent; }
    engine::Event<const Item&>& OnCurrentItemChangedEvent() override { return _currentItemChangedEvent; }
    engine::Event<const Item&>& OnItemRemovedEvent() override { return _itemRemovedEvent; }
    engine::Event<const Item&>& OnItemAddedEvent() override { return _itemAddedEvent; }
    engine::Event<const Item&>& OnItemEnergyFinishedChargingEvent() override {
        return _itemEnergyFinishedChargingEvent;
    }
    engine::Event<const std::shared_ptr<PlayerPresenter>&>& OnPlayerPresenterInitializedEvent() override {
        return _playerPresenterInitializedEvent;
    }
    engine::Event<>& OnPlayerPresenterDisposedEvent() override { return _playerPresenterDisposedEvent; }
    engine::Event<IStats<float>&>& OnHealthChangedEvent() override { return _healthChangedEvent; }
    engine::Event<IStats<float>&>& OnOxygenChangedEvent() override { return _oxygenChangedEvent; }
    engine::Event<IStats<float>&>& OnStaminaChangedEvent() override { return _staminaChangedEvent; }
    engine::Event<>& OnBeforeDeadEvent() override { return _beforeDeadEvent; }
    engine::Event<>& OnDeadEvent() override { return _deadEvent; }
    engine::Event<>& OnAliveEvent() override { return _aliveEvent; }
    engine::Event<>& OnDamagedEvent() override { return _damagedEvent; }
    engine::Event<IStats<float>&>& OnEnergyStatsInitializedEvent() override {
        return _energyStatsInitializedEvent;
    }
    engine::Event<>& OnEnergyStatsDisposedEvent() override { return _energyStatsDisposedEvent; }
    engine::Event<IStats<float>&>& OnEnergyStatsChangedEvent() override { return _energyStatsChangedEvent; }
    engine::Event<IStats<bool>&>& OnUseOxygenChangedEvent() override { return _useOxygenChangedEvent; }
    engine::Event<IStats<bool>&>& OnInDungeonChangedEvent() override { return _inDungeonChangedEvent; }
    engine::Event<>& OnDefeatEvent() override { return _defeatEvent; }

    std::shared_ptr<InventoryController> GetInventoryController() const override { return _inventory; }
    std::shared_ptr<PlayerPresenter> GetPlayerPresenter() const override { return _playerPresenter; }
    // Goes out when "inDungeon" is true, in otherwise (position only), then flips the flag.
    // Nothing without a bound presenter.
    void ToggleEntrance(EntrancePresenter& entrance) override;
    // Revival in place, one adrenaline spent. Without a bound presenter: a warning, nothing else.
    void AliveLoseAdrenaline() override;
    // Revival at the respawn point, one life spent, out of the dungeon. Without a bound
    // presenter: a warning, nothing else.
    void AliveLoseLife() override;
    // Revival in place, nothing spent. Without a bound presenter: a warning, nothing else.
    void Alive() override;
    void Defeat() override;
    // To the respawn point's pose; no stat changes. Nothing without a player or a live point.
    void Respawn() override;
    // The presenter's silent reset, when one is bound.
    void Reset() override;
    // Releases everything of the previous player (raising the released events), keeps the new
    // player and respawn point, and listens to the player, which replays what it holds at once.
    void SetPlayer(ILocalPlayer* player, RespawnView* respawnView) override;

    // Releases the inventory, the presenter and the energy binding, then leaves the player's
    // listeners. The player and the respawn point stay stored.
    void Dispose() override;

    void OnLocalPlayerInventoryRegistered(const std::shared_ptr<InventoryController>& inventory) override;
    // The energy binding of the item in the hands stays until the hands change again.
    void OnLocalPlayerInventoryUnregistered(const std::shared_ptr<InventoryController>& inventory) override;
    void OnLocalPlayerPresenterRegistered(const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnLocalPlayerPresenterUnregistered(const std::shared_ptr<PlayerPresenter>& presenter) override;

private:
    void BindInventory(const std::shared_ptr<InventoryController>& inventory);
    void ReleaseInventory();
    void BindPresenter(const std::shared_ptr<PlayerPresenter>& presenter);
    void ReleasePresenter();
    void BindEnergy(const Item& item);
    void ReleaseEnergy();
    // The respawn point's pose, when the point still exists; warns otherwise.
    bool TeleportToRespawn();
    bool RequirePresenter(const char* operation) const;

    void OnCurrentItemChanged(const Item& item);
    void OnPlayerDead(PlayerPresenter& presenter);

    ILocalPlayer* _player = nullptr;
    engine::Ref<RespawnView> _respawnView;
    std::shared_ptr<PlayerPresenter> _playerPresenter;
    std::shared_ptr<InventoryController> _inventory;
    Item _energyItem;

    engine::Event<const std::shared_ptr<InventoryController>&> _inventoryInitializedEvent;
    engine::Event<> _inventoryDisposedEvent;
    engine::Event<const Item&> _currentItemChangedEvent;
    engine::Event<const Item&> _itemRemovedEvent;
    engine::Event<const Item&> _itemAddedEvent;
    engine::Event<const Item&> _itemEnergyFinishedChargingEvent;
    engine::Event<const std::shared_ptr<PlayerPresenter>&> _playerPresenterInitializedEvent;
    engine::Event<> _playerPresenterDisposedEvent;
    engine::Event<IStats<float>&> _healthChangedEvent;
    engine::Event<IStats<float>&> _oxygenChangedEvent;
    engine::Event<IStats<float>&> _staminaChangedEvent;
    engine::Event<> _beforeDeadEvent;
    engine::Event<> _deadEvent;
    engine::Event<> _aliveEvent;
    engine::Event<> _damagedEvent;
    engine::Event<IStats<float>&> _energyStatsInitializedEvent;
    engine::Event<> _energyStatsDisposedEvent;
    engine::Event<IStats<float>&> _energyStatsChangedEvent;
    engine::Event<IStats<bool>&> _useOxygenChangedEvent;
    engine::Event<IStats<bool>&> _inDungeonChangedEvent;
    engine::Event<> _defeatEvent;

    std::vector<engine::Subscription> _inventorySubscriptions;
    std::vector<engine::Subscription> _presenterSubscriptions;
    engine::Subscription _energySubscription;
};

}  // namespace game
