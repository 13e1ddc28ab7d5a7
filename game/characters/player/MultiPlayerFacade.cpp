/*
 * Sits between the player control and the systems as a relay with three separate bindings:
 * inventory, presenter and the energy of the current item. Each binding pairs a held object with
 * its subscriptions, and its release method does nothing when the object is not held. Binding
 * connects first and announces last; releasing disconnects, drops the object and then announces.
 * Commands such as the revivals go the other way, to the bound presenter and, for teleports, to
 * the local player.
 */
#include "game/characters/player/MultiPlayerFacade.h"

#include <string>

#include "engine/core/Log.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

namespace {

// A re-raise of a stat's changed event as one of the facade's own.
template <class T>
engine::Subscription Forward(IStats<T>& stat, engine::Event<IStats<T>&>& target) {
    // The handler holds the target event by reference, so the returned subscription must not
    // outlive the facade. The subscription members are declared after the events and are therefore
    // destroyed before them.
    return stat.OnChangedEvent.Connect([&target](IStats<T>& changed) { target.Raise(changed); });
}

}  // namespace

void MultiPlayerFacade::ToggleEntrance(EntrancePresenter& entrance) {
    if (!_playerPresenter) return;
    const ContainerModel& stats = _playerPresenter->Model->stats;
    if (!ContainerExtensions::HasInDungeon(stats)) return;
    const std::shared_ptr<BoolStatsModel> inDungeon = ContainerExtensions::GetInDungeon(stats);
    if (_player)
        _player->Teleport(inDungeon->value ? entrance.GetEntrancePosition() : entrance.GetExitPosition());
    // Flipped after the teleport, because the old value picks the destination and because handlers
    // of the change then find the body already moved.
    inDungeon->Change(!inDungeon->value);
}

void MultiPlayerFacade::AliveLoseAdrenaline() {
    if (!RequirePresenter("AliveLoseAdrenaline")) return;
    // The local copy keeps the presenter alive to the end of the call: a handler run by these
    // steps may lead to ReleasePresenter, which resets the member. The other revivals do the same.
    const std::shared_ptr<PlayerPresenter> presenter = _playerPresenter;
    presenter->DecrementAdrenaline(1);
    presenter->Alive();
}

void MultiPlayerFacade::AliveLoseLife() {
    if (!RequirePresenter("AliveLoseLife")) return;
    const std::shared_ptr<PlayerPresenter> presenter = _playerPresenter;
    const ContainerModel& stats = presenter->Model->stats;
    if (ContainerExtensions::HasInDungeon(stats)) {
        const std::shared_ptr<BoolStatsModel> inDungeon = ContainerExtensions::GetInDungeon(stats);
        // Changed only when true, so a death outside the dungeon raises no in-dungeon event.
        if (inDungeon->value) inDungeon->Change(false);
    }
    presenter->DecrementLives(1);
    // Comes before Alive(), whose event makes KPlayer unlock camera and input, so control returns
    // only at the new place. The result is not checked: without a respawn point the player is
    // revived where the body is.
    TeleportToRespawn();
    presenter->Alive();
}

void MultiPlayerFacade::Alive() {
    if (!RequirePresenter("Alive")) return;
    const std::shared_ptr<PlayerPresenter> presenter = _playerPresenter;
    presenter->Alive();
}

// Only announces the defeat. It touches no stat or presenter and so works while unbound too.
void MultiPlayerFacade::Defeat() { _defeatEvent.Raise(); }

void MultiPlayerFacade::Respawn() { TeleportToRespawn(); }

void MultiPlayerFacade::Reset() {
    if (_playerPresenter) _playerPresenter->Reset();
}

void MultiPlayerFacade::SetPlayer(ILocalPlayer* player, RespawnView* respawnView) {
    // Must run while _player still names the previous player, or the facade would stay among that
    // one's listeners. Systems hear the released events of the old player before the initialized
    // events of the new one.
    Dispose();
    _player = player;
    _respawnView = respawnView;
    if (_player) _player->AddListener(*this);
}

void MultiPlayerFacade::Dispose() {
    ReleaseInventory();
    ReleasePresenter();
    // Needs its own call, since releasing the inventory leaves the energy binding in place.
    ReleaseEnergy();
    if (_player) _player->RemoveListener(*this);
}

void MultiPlayerFacade::OnLocalPlayerInventoryRegistered(
    const std::shared_ptr<InventoryController>& inventory) {
    // A registration without a preceding unregistration replaces the binding; systems then hear
    // disposed followed by initialized, and no item event arrives twice.
    ReleaseInventory();
    BindInventory(inventory);
}

void MultiPlayerFacade::OnLocalPlayerInventoryUnregistered(const std::shared_ptr<InventoryController>&) {
    ReleaseInventory();
}

void MultiPlayerFacade::OnLocalPlayerPresenterRegistered(const std::shared_ptr<PlayerPresenter>& presenter) {
    ReleasePresenter();
    BindPresenter(presenter);
}

void MultiPlayerFacade::OnLocalPlayerPresenterUnregistered(const std::shared_ptr<PlayerPresenter>&) {
    ReleasePresenter();
}

void MultiPlayerFacade::BindInventory(const std::shared_ptr<InventoryController>& inventory) {
    if (!inventory) return;
    _inventory = inventory;
    _inventorySubscriptions.push_back(
        inventory->OnItemAddedEvent.Connect([this](const Item& item) { _itemAddedEvent.Raise(item); }));
    _inventorySubscriptions.push_back(
        inventory->OnItemRemovedEvent.Connect([this](const Item& item) { _itemRemovedEvent.Raise(item); }));
    _inventorySubscriptions.push_back(
        inventory->OnCurrentItemChangedEvent.Connect(this, &MultiPlayerFacade::OnCurrentItemChanged));
    _inventorySubscriptions.push_back(inventory->OnItemEnergyFinishedChargingEvent.Connect(
        [this](const Item& item) { _itemEnergyFinishedChargingEvent.Raise(item); }));
    // Raised after the connections are made, so an item change caused by a handler of this event
    // is already relayed.
    _inventoryInitializedEvent.Raise(inventory);
}

void MultiPlayerFacade::ReleaseInventory() {
    if (!_inventory) return;
    _inventorySubscriptions.clear();
    _inventory.reset();
    // By now GetInventoryController() returns null, so handlers must not expect to read the
    // released inventory from the facade.
    _inventoryDisposedEvent.Raise();
}

void MultiPlayerFacade::BindPresenter(const std::shared_ptr<PlayerPresenter>& presenter) {
    // A presenter without a model is passed over, because the stats below are read through it; the
    // facade then stays unbound and announces nothing.
    if (!presenter || !presenter->Model) return;
    _playerPresenter = presenter;
    const ContainerModel& stats = presenter->Model->stats;
    // Each stat is optional. One that is absent gets no subscription, and its changed event stays
    // silent for this player.
    if (ContainerExtensions::HasHealth(stats))
        _presenterSubscriptions.push_back(
            Forward<float>(*ContainerExtensions::GetHealth(stats), _healthChangedEvent));
    if (ContainerExtensions::HasOxygen(stats))
        _presenterSubscriptions.push_back(
            Forward<float>(*ContainerExtensions::GetOxygen(stats), _oxygenChangedEvent));
    if (ContainerExtensions::HasStamina(stats))
        _presenterSubscriptions.push_back(
            Forward<float>(*ContainerExtensions::GetStamina(stats), _staminaChangedEvent));
    if (ContainerExtensions::HasUseOxygen(stats))
        _presenterSubscriptions.push_back(
            Forward<bool>(*ContainerExtensions::GetUseOxygen(stats), _useOxygenChangedEvent));
    if (ContainerExtensions::HasInDungeon(stats))
        _presenterSubscriptions.push_back(
            Forward<bool>(*ContainerExtensions::GetInDungeon(stats), _inDungeonChangedEvent));
    _presenterSubscriptions.push_back(
        presenter->OnPlayerBeforeDeadEvent.Connect([this](PlayerPresenter&) { _beforeDeadEvent.Raise(); }));
    _presenterSubscriptions.push_back(
        presenter->OnPlayerDeadEvent.Connect(this, &MultiPlayerFacade::OnPlayerDead));
    _presenterSubscriptions.push_back(
        presenter->OnPlayerAliveEvent.Connect([this](PlayerPresenter&) { _aliveEvent.Raise(); }));
    // The source and amount of the damage are dropped; listeners learn only that a hit happened.
    _presenterSubscriptions.push_back(presenter->OnPlayerDamagedEvent.Connect(
        [this](PlayerPresenter&, UnitView*, float) { _damagedEvent.Raise(); }));
    _playerPresenterInitializedEvent.Raise(presenter);
}

void MultiPlayerFacade::ReleasePresenter() {
    if (!_playerPresenter) return;
    _presenterSubscriptions.clear();
    _playerPresenter.reset();
    _playerPresenterDisposedEvent.Raise();
}

void MultiPlayerFacade::BindEnergy(const Item& item) {
    // An empty hand or an item without energy leaves the facade without an energy binding and
    // raises no event.
    if (!item || !ContainerExtensions::HasEnergy(item->stats)) return;
    // Keeps the item whose stat is subscribed alive, and marks for ReleaseEnergy that there is
    // something to release.
    _energyItem = item;
    const std::shared_ptr<FloatStatsModel> energy = ContainerExtensions::GetEnergy(item->stats);
    _energySubscription = Forward<float>(*energy, _energyStatsChangedEvent);
    _energyStatsInitializedEvent.Raise(*energy);
}

void MultiPlayerFacade::ReleaseEnergy() {
    if (!_energyItem) return;
    _energySubscription.Reset();
    _energyItem.reset();
    _energyStatsDisposedEvent.Raise();
}

void MultiPlayerFacade::OnCurrentItemChanged(const Item& item) {
    // The inventory may drop the item (the last reference) while this runs.
    const Item keep = item;
    // The item change is announced before the energy moves over. Going from an item with energy to
    // an empty hand raises the change with null, then the energy disposed event, and no
    // initialized event.
    _currentItemChangedEvent.Raise(keep);
    ReleaseEnergy();
    BindEnergy(keep);
}

void MultiPlayerFacade::OnPlayerDead(PlayerPresenter&) {
    // Emptied before the dead event, so the removals are relayed first. The copy holds the
    // inventory through RemoveAll even if a handler makes the facade release it. Without an
    // inventory the death is still announced.
    if (const std::shared_ptr<InventoryController> inventory = _inventory) inventory->RemoveAll();
    _deadEvent.Raise();
}

bool MultiPlayerFacade::TeleportToRespawn() {
    RespawnView* point = _respawnView.Get();
    if (!_player || !point) {
        engine::Log::Warning("[MultiPlayerFacade] No local player or respawn point to return to");
        return false;
    }
    // Passes the rotation as well, so the player also looks the way the respawn point faces.
    _player->Teleport(point->GetPosition(), point->GetRotation());
    return true;
}

// Gives the three revivals a warning that names the refused operation. ToggleEntrance and Reset
// test the presenter themselves and stay silent.
bool MultiPlayerFacade::RequirePresenter(const char* operation) const {
    if (_playerPresenter) return true;
    engine::Log::Warning(std::string("[MultiPlayerFacade] ") + operation + " needs a bound local player");
    return false;
}

}  // namespace game
