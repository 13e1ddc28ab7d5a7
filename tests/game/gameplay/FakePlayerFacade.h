/*
 * Stands in for the local player behind the facade interface, so a test can drive systems without
 * building the real one. Each event accessor returns a reference to a public member, so a system's
 * subscription lands on the very event the test raises. The revivals and Reset act on `presenter`
 * when one is bound, while Respawn and Defeat leave it alone. What systems ask for ends up in
 * `calls`, `entrances` and the two counters, which the test reads afterwards.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/characters/player/IPlayerFacade.h"
#include "game/core/presenters/PlayerPresenter.h"

namespace gameplay_test {

// The local player as systems see it, driven by the test: raise its events, bind a presenter,
// and count the calls systems make.
class FakePlayerFacade final : public game::IPlayerFacade {
public:
    // These are public so that a test can raise them directly. Apart from `defeat`, no method of
    // this class raises one.
    engine::Event<const std::shared_ptr<game::InventoryController>&> inventoryInitialized;
    engine::Event<> inventoryDisposed;
    engine::Event<const Item&> currentItemChanged, itemRemoved, itemAdded, itemEnergyFinishedCharging;
    engine::Event<const std::shared_ptr<game::PlayerPresenter>&> playerPresenterInitialized;
    engine::Event<> playerPresenterDisposed;
    engine::Event<game::IStats<float>&> healthChanged, oxygenChanged, staminaChanged;
    engine::Event<> beforeDead, dead, alive, damaged;
    engine::Event<game::IStats<float>&> energyStatsInitialized;
    engine::Event<> energyStatsDisposed;
    engine::Event<game::IStats<float>&> energyStatsChanged;
    engine::Event<game::IStats<bool>&> useOxygenChanged, inDungeonChanged;
    engine::Event<> defeat;

    // Null until a test assigns it. Assigning does not raise `playerPresenterInitialized`, so a
    // test whose system listens for that event has to raise it as well.
    std::shared_ptr<game::PlayerPresenter> presenter;
    std::shared_ptr<game::InventoryController> inventory;
    // Borrowed pointers in call order. Toggling the same entrance twice leaves two entries, and an
    // entrance must outlive any use of its pointer here.
    std::vector<game::EntrancePresenter*> entrances;
    int respawns = 0;
    std::vector<std::string> calls;
    int resets = 0;

    engine::Event<const std::shared_ptr<game::InventoryController>&>& OnInventoryInitializedEvent() override {
        return inventoryInitialized;
    }
    engine::Event<>& OnInventoryDisposedEvent() override { return inventoryDisposed; }
    engine::Event<const Item&>& OnCurrentItemChangedEvent() override { return currentItemChanged; }
    engine::Event<const Item&>& OnItemRemovedEvent() override { return itemRemoved; }
    engine::Event<const Item&>& OnItemAddedEvent() override { return itemAdded; }
    engine::Event<const Item&>& OnItemEnergyFinishedChargingEvent() override {
        return itemEnergyFinishedCharging;
    }
    engine::Event<const std::shared_ptr<game::PlayerPresenter>&>& OnPlayerPresenterInitializedEvent()
        override {
        return playerPresenterInitialized;
    }
    engine::Event<>& OnPlayerPresenterDisposedEvent() override { return playerPresenterDisposed; }
    engine::Event<game::IStats<float>&>& OnHealthChangedEvent() override { return healthChanged; }
    engine::Event<game::IStats<float>&>& OnOxygenChangedEvent() override { return oxygenChanged; }
    engine::Event<game::IStats<float>&>& OnStaminaChangedEvent() override { return staminaChanged; }
    engine::Event<>& OnBeforeDeadEvent() override { return beforeDead; }
    engine::Event<>& OnDeadEvent() override { return dead; }
    engine::Event<>& OnAliveEvent() override { return alive; }
    engine::Event<>& OnDamagedEvent() override { return damaged; }
    engine::Event<game::IStats<float>&>& OnEnergyStatsInitializedEvent() override {
        return energyStatsInitialized;
    }
    engine::Event<>& OnEnergyStatsDisposedEvent() override { return energyStatsDisposed; }
    engine::Event<game::IStats<float>&>& OnEnergyStatsChangedEvent() override { return energyStatsChanged; }
    engine::Event<game::IStats<bool>&>& OnUseOxygenChangedEvent() override { return useOxygenChanged; }
    engine::Event<game::IStats<bool>&>& OnInDungeonChangedEvent() override { return inDungeonChanged; }
    engine::Event<>& OnDefeatEvent() override { return defeat; }

    std::shared_ptr<game::InventoryController> GetInventoryController() const override { return inventory; }
    std::shared_ptr<game::PlayerPresenter> GetPlayerPresenter() const override { return presenter; }
    void ToggleEntrance(game::EntrancePresenter& entrance) override { entrances.push_back(&entrance); }
    // The revivals act on the bound presenter as the real facade does (its events then tell
    // the revival); every call is noted in `calls`.
    void AliveLoseAdrenaline() override {
        // Noted before the null check, so a request made with no presenter bound still shows up in
        // `calls`.
        calls.push_back("AliveLoseAdrenaline");
        if (!presenter) return;
        // The cost is taken before the revival, so whatever reacts to Alive() already finds the
        // reduced count.
        presenter->DecrementAdrenaline(1);
        presenter->Alive();
    }
    void AliveLoseLife() override {
        calls.push_back("AliveLoseLife");
        if (!presenter) return;
        presenter->DecrementLives(1);
        presenter->Alive();
    }
    void Alive() override {
        calls.push_back("Alive");
        // This revives the presenter but leaves the facade's own `alive` event to the test.
        if (presenter) presenter->Alive();
    }
    void Defeat() override {
        calls.push_back("Defeat");
        defeat.Raise();
    }
    // Counted in `respawns` and not in `calls`. Nothing is moved, so a test checks the request and
    // not a position.
    void Respawn() override { ++respawns; }
    void Reset() override {
        // Counted even when no presenter is bound to pass the reset on to.
        ++resets;
        if (presenter) presenter->Reset();
    }
    // Both arguments are ignored: a test binds its player through `presenter` instead.
    void SetPlayer(game::ILocalPlayer*, game::RespawnView*) override {}
};

}  // namespace gameplay_test
