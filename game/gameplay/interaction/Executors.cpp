/*
 * Carries out an Interact press on a unit, with one small executor for each kind. Items go
 * straight to the inventory, while interactables pass through a second dispatch on their
 * subcategory, whose executors hand the work to a feature, the player facade or the inventory. The
 * player's inventory and presenter are asked for on each press and not stored, so an executor
 * built before they exist works once they do.
 */
#include "game/gameplay/interaction/Executors.h"

#include <utility>

#include "game/characters/inventory/InventoryController.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/PlayerPresenter.h"

namespace game {

ItemInteraction::ItemInteraction(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<ItemRegister> items)
    : _player(std::move(player)), _items(std::move(items)) {}

void ItemInteraction::Execute(UnitView& view) {
    const auto inventory = _player ? _player->GetInventoryController() : nullptr;
    // The register is asked before GetModel, so a view it does not hold never reaches the
    // inventory.
    if (!inventory || !_items || !_items->ContainsPresenter(&view)) return;
    inventory->Add(_items->GetModel(view));
}

// Builds the whole table once. `player` and `station` serve several executors, so they are copied
// until their last use and moved only there. A move placed earlier would hand null to the later
// executors, which would then silently do nothing. Keep this in mind when adding or reordering
// entries.
InteractableInteraction::InteractableInteraction(std::shared_ptr<IPlayerFacade> player,
                                                 std::shared_ptr<IMarketFeature> market,
                                                 std::shared_ptr<IStationFeature> station,
                                                 std::shared_ptr<TerminalFeature> terminal,
                                                 std::shared_ptr<InteractableRegister> interactables,
                                                 std::shared_ptr<IDoorToggle> doorToggle) {
    _interactions[SubcategoryFlag::InteractionOxygenCharger] =
        std::make_unique<OxygenChargerInteraction>(player);
    _interactions[SubcategoryFlag::InteractionEnergyCharger] =
        std::make_unique<EnergyChargerInteraction>(player);
    _interactions[SubcategoryFlag::InteractionMarketSell] =
        std::make_unique<MarketSellInteraction>(std::move(market));
    _interactions[SubcategoryFlag::InteractionDoor] =
        std::make_unique<DoorInteraction>(std::move(doorToggle));
    _interactions[SubcategoryFlag::InteractionEntrance] =
        std::make_unique<EntranceInteraction>(std::move(player), std::move(interactables));
    _interactions[SubcategoryFlag::InteractionStationDoorOpen] =
        std::make_unique<StationOpenInteraction>(station);
    _interactions[SubcategoryFlag::InteractionStationDoorClose] =
        std::make_unique<StationCloseInteraction>(std::move(station));
    _interactions[SubcategoryFlag::InteractionTerminal] =
        std::make_unique<TerminalInteraction>(std::move(terminal));
}

void InteractableInteraction::Execute(UnitView& view) {
    // The unit data is used unchecked, because InteractionFeature::OnInteract has already turned
    // away units without it.
    const auto found = _interactions.find(view.GetUnitData().Subcategory());
    // A lookup with operator[] would insert a null executor for an unlisted subcategory and then
    // call it.
    if (found != _interactions.end()) found->second->Execute(view);
}

OxygenChargerInteraction::OxygenChargerInteraction(std::shared_ptr<IPlayerFacade> player)
    : _player(std::move(player)) {}

// The view is not needed: whichever charger was pressed, the local player's oxygen is charged.
void OxygenChargerInteraction::Execute(UnitView&) {
    if (const auto presenter = _player ? _player->GetPlayerPresenter() : nullptr) presenter->ChargeOxygen();
}

EnergyChargerInteraction::EnergyChargerInteraction(std::shared_ptr<IPlayerFacade> player)
    : _player(std::move(player)) {}

void EnergyChargerInteraction::Execute(UnitView&) {
    // Unlike oxygen, energy belongs to an item, so this goes through the inventory and not the
    // player presenter.
    if (const auto inventory = _player ? _player->GetInventoryController() : nullptr) inventory->Charge();
}

MarketSellInteraction::MarketSellInteraction(std::shared_ptr<IMarketFeature> market)
    : _market(std::move(market)) {}

void MarketSellInteraction::Execute(UnitView&) {
    if (_market) _market->Sell();
}

DoorInteraction::DoorInteraction(std::shared_ptr<IDoorToggle> doorToggle)
    : _doorToggle(std::move(doorToggle)) {}

// The view is passed on unchecked; DoorToggle, for one, ignores views its register does not hold.
void DoorInteraction::Execute(UnitView& view) {
    if (_doorToggle) _doorToggle->ToggleDoor(view);
}

EntranceInteraction::EntranceInteraction(std::shared_ptr<IPlayerFacade> player,
                                         std::shared_ptr<InteractableRegister> interactables)
    : _player(std::move(player)), _interactables(std::move(interactables)) {}

// The facade needs the entrance's presenter, not its view, so the view is first resolved through
// the register. Nothing happens when the unit is registered but yields no entrance presenter.
void EntranceInteraction::Execute(UnitView& view) {
    if (!_player || !_interactables || !_interactables->ContainsPresenter(&view)) return;
    if (const auto entrance = _interactables->GetPresenter<EntrancePresenter>(view))
        _player->ToggleEntrance(*entrance);
}

StationOpenInteraction::StationOpenInteraction(std::shared_ptr<IStationFeature> station)
    : _station(std::move(station)) {}

// Opening and closing are separate subcategories with separate executors, so neither has to ask
// for the station's present state.
void StationOpenInteraction::Execute(UnitView&) {
    if (_station) _station->Open();
}

StationCloseInteraction::StationCloseInteraction(std::shared_ptr<IStationFeature> station)
    : _station(std::move(station)) {}

void StationCloseInteraction::Execute(UnitView&) {
    if (_station) _station->Close();
}

TerminalInteraction::TerminalInteraction(std::shared_ptr<TerminalFeature> terminal)
    : _terminal(std::move(terminal)) {}

void TerminalInteraction::Execute(UnitView&) {
    if (_terminal) _terminal->Show();
}

}  // namespace game
