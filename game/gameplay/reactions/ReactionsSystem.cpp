/*
 * Turns events of items, inventories, players, doors and the market into reactions played at a
 * position. The constructor joins the inventory service and three unit registers; their
 * registration callbacks then connect to the events of each unit and keep the subscriptions under
 * the address of its view. The event handlers pick a reaction from the data asset and pass it on
 * with the position of the thing concerned. Dispose first leaves the registers, so that no new
 * unit can arrive, and then drops the subscriptions.
 */
#include "game/gameplay/reactions/ReactionsSystem.h"

#include "engine/time/Time.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/FlashlightPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/market/IMarketFeature.h"

namespace game {

namespace {

// Works for any presenter with a GetTransform; when that returns null, nothing is played.
template <class Presenter>
void ReactAt(ReactionsService& service, const Presenter& presenter, const Reaction* reaction) {
    if (const engine::Transform* transform = presenter.GetTransform())
        service.React(transform->GetPosition(), reaction);
}

}  // namespace

// The unit service is used only to fetch the three registers. They are held as members because
// Dispose needs them again to remove the listeners.
ReactionsSystem::ReactionsSystem(std::shared_ptr<UnitService> unitService,
                                 std::shared_ptr<InventoryService> inventoryService,
                                 std::shared_ptr<ReactionsService> reactionsService,
                                 std::shared_ptr<IMarketFeature> marketFeature,
                                 std::shared_ptr<ReactionsSystemData> data)
    : _inventoryService(std::move(inventoryService)),
      _reactionsService(std::move(reactionsService)),
      _marketFeature(std::move(marketFeature)),
      _data(std::move(data)),
      _items(unitService->GetItems()),
      _players(unitService->GetPlayers()),
      _interactables(unitService->GetInteractables()) {
    _listening = true;
    // The casts name the one listener base that each register is to call, as this class has
    // several.
    _inventoryService->AddListener(static_cast<IInventoryServiceListener&>(*this));
    _interactables->AddListener(static_cast<IUnitListener<InteractablePresenter>&>(*this));
    _players->AddListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    _items->AddListener(static_cast<IUnitListener<ItemPresenter>&>(*this));
    _sellSubscription =
        _marketFeature->OnSellReactionEvent().Connect(this, &ReactionsSystem::OnMarketSellReactionEvent);
}

ReactionsSystem::~ReactionsSystem() { Dispose(); }

void ReactionsSystem::Dispose() {
    // The flag makes the removal happen once, although the destructor calls Dispose again after an
    // explicit call. It is cleared before the removals, so a nested call would skip them too.
    if (_listening) {
        _listening = false;
        _inventoryService->RemoveListener(static_cast<IInventoryServiceListener&>(*this));
        _interactables->RemoveListener(static_cast<IUnitListener<InteractablePresenter>&>(*this));
        _players->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
        _items->RemoveListener(static_cast<IUnitListener<ItemPresenter>&>(*this));
    }
    _sellSubscription.Reset();
    _inventorySubscriptions.clear();
    _playerSubscriptions.clear();
    _itemSubscriptions.clear();
    _interactableSubscriptions.clear();
}

void ReactionsSystem::OnInventoryControllerRegistered(UnitView& view,
                                                      const std::shared_ptr<InventoryController>& inventory) {
    if (!inventory) return;
    // Indexing creates the entry on the first registration. If the same view registers again, the
    // clear below drops the old connections, so one event is not handled twice.
    std::vector<engine::Subscription>& subscriptions = _inventorySubscriptions[&view];
    subscriptions.clear();
    subscriptions.push_back(inventory->OnItemAddedEvent.Connect(this, &ReactionsSystem::OnGrabItem));
    // Making another item current plays the same reaction as picking one up. ReactAtItem filters
    // out a null item, so this handler needs no test of its own.
    subscriptions.push_back(inventory->OnCurrentItemChangedEvent.Connect(this, &ReactionsSystem::OnGrabItem));
    subscriptions.push_back(inventory->OnItemRemovedEvent.Connect(this, &ReactionsSystem::OnDropItem));
    subscriptions.push_back(
        inventory->OnItemEnergyStartedChargingEvent.Connect(this, &ReactionsSystem::OnEnergyChargedItem));
}

void ReactionsSystem::OnInventoryControllerUnregistered(UnitView& view,
                                                        const std::shared_ptr<InventoryController>&) {
    // Erasing a key that is not there does nothing, which covers an inventory that was null when
    // it registered.
    _inventorySubscriptions.erase(&view);
}

void ReactionsSystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) {
    if (!presenter) return;
    std::vector<engine::Subscription>& subscriptions = _playerSubscriptions[&view];
    subscriptions.clear();
    subscriptions.push_back(
        presenter->OnPlayerOxygenChargedEvent.Connect(this, &ReactionsSystem::OnPlayerOxygenCharged));
}

void ReactionsSystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>&) {
    _playerSubscriptions.erase(&view);
}

void ReactionsSystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) {
    // The register reports items of every kind, but only flashlights are connected. The cast also
    // gives null for a null presenter, so one test covers both cases.
    auto flashlight = std::dynamic_pointer_cast<FlashlightPresenter>(presenter);
    if (!flashlight) return;
    std::vector<engine::Subscription>& subscriptions = _itemSubscriptions[&view];
    subscriptions.clear();
    // Switching on and switching off share a handler and therefore a reaction.
    subscriptions.push_back(flashlight->OnEnabled.Connect(this, &ReactionsSystem::OnFlashlightToggle));
    subscriptions.push_back(flashlight->OnDisabled.Connect(this, &ReactionsSystem::OnFlashlightToggle));
}

void ReactionsSystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>&) {
    // Runs for items that are not flashlights as well; they have no entry, so nothing is erased.
    _itemSubscriptions.erase(&view);
}

void ReactionsSystem::OnUnitRegistered(UnitView& view,
                                       const std::shared_ptr<InteractablePresenter>& presenter) {
    // Of all interactables only doors are connected, with separate handlers for opening and
    // closing.
    auto door = std::dynamic_pointer_cast<DoorPresenter>(presenter);
    if (!door) return;
    std::vector<engine::Subscription>& subscriptions = _interactableSubscriptions[&view];
    subscriptions.clear();
    subscriptions.push_back(door->OnOpened.Connect(this, &ReactionsSystem::OnDoorOpened));
    subscriptions.push_back(door->OnClosed.Connect(this, &ReactionsSystem::OnDoorClose));
}

void ReactionsSystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<InteractablePresenter>&) {
    _interactableSubscriptions.erase(&view);
}

void ReactionsSystem::ReactAtItem(const std::shared_ptr<ItemModel>& item, const Reaction* reaction) {
    // The register must be asked whether it holds the item before GetPresenter, because the result
    // is dereferenced straight away.
    if (!item || !_items->ContainsPresenter(item.get())) return;
    ReactAt(*_reactionsService, *_items->GetPresenter(*item), reaction);
}

void ReactionsSystem::OnGrabItem(const std::shared_ptr<ItemModel>& item) {
    ReactAtItem(item, _data->grabItem.Get());
}

void ReactionsSystem::OnDropItem(const std::shared_ptr<ItemModel>& item) {
    ReactAtItem(item, _data->dropItem.Get());
}

void ReactionsSystem::OnEnergyChargedItem(const std::shared_ptr<ItemModel>& item) {
    if (!item) return;
    const float now = engine::Time::GameTime();
    // With a cooldown of 1, a charge at 10.0 moves the next time to 11.0: one at 10.4 is dropped,
    // one at 11.0 plays. An item outside the register returns before the time is moved, so it does
    // not use up the cooldown for others.
    if (now < _nextChargeReactionTime || !_items->ContainsPresenter(item.get())) return;
    _nextChargeReactionTime = now + _data->energyChargeCooldown;
    ReactAtItem(item, _data->energyCharge.Get());
}

void ReactionsSystem::OnDoorOpened(DoorPresenter& door) {
    ReactAt(*_reactionsService, door, _data->doorOpen.Get());
}

void ReactionsSystem::OnDoorClose(DoorPresenter& door) {
    ReactAt(*_reactionsService, door, _data->doorClose.Get());
}

void ReactionsSystem::OnPlayerOxygenCharged(PlayerPresenter& player) {
    ReactAt(*_reactionsService, player, _data->oxygenCharge.Get());
}

void ReactionsSystem::OnFlashlightToggle(FlashlightPresenter& item) {
    if (!item.Model) return;
    const ContainerModel& stats = item.Model->stats;
    // HasEnergy has to be tested before GetEnergy is dereferenced. A flashlight without an energy
    // stat, or with its energy at the minimum, switches silently.
    if (!ContainerExtensions::HasEnergy(stats) || ContainerExtensions::GetEnergy(stats)->IsMin()) return;
    ReactAt(*_reactionsService, item, _data->flashlightToggle.Get());
}

// The market sends the position itself, so no presenter or transform is looked up.
void ReactionsSystem::OnMarketSellReactionEvent(const engine::Vector3& position) {
    _reactionsService->React(position, _data->sellItems.Get());
}

}  // namespace game
