/*
 * Keeps a map from player views to inventory controllers in step with the player register. A
 * registered unit leads through the factory to a new map entry and then to the listeners; an
 * unregistered one is announced first and dropped from the map afterwards. Listeners that join
 * late are told of the existing controllers before they receive events.
 */
#include "game/characters/inventory/InventoryService.h"

namespace game {

InventoryService::InventoryService(std::shared_ptr<InventoryServiceData> inventoryServiceData,
                                   std::shared_ptr<InventoryFactory> inventoryFactory,
                                   std::shared_ptr<UnitService> unitService)
    : _inventoryServiceData(std::move(inventoryServiceData)),
      _inventoryFactory(std::move(inventoryFactory)),
      _playerRegister(unitService->GetPlayers()) {
    // Done in the body, when all fields are initialised, so a registration callback finds the
    // data, the factory and the map ready.
    _playerRegister->AddListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
}

InventoryService::~InventoryService() { Dispose(); }

void InventoryService::Dispose() {
    // Lets an explicit Dispose be followed by the destructor's without unsubscribing twice.
    if (_disposed) return;
    _disposed = true;
    _playerRegister->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
}

void InventoryService::AddListener(IInventoryServiceListener& listener) {
    // Controllers made by the listener's own doing during the replay are reached too.
    for (const auto& [view, controller] : _controllers) {
        // Holds the controller through the callback even if the listener causes its map entry to
        // go.
        const std::shared_ptr<InventoryController> keep = controller;
        // The keys are stored as const pointers but come from the non-const views given to
        // OnUnitRegistered, so casting the const away is valid.
        listener.OnInventoryControllerRegistered(*const_cast<UnitView*>(view), keep);
    }
    // Subscribing only after the replay keeps a controller created during it from being announced
    // twice to this listener.
    OnInventoryRegisteredEvent.Subscribe(&listener,
                                         &IInventoryServiceListener::OnInventoryControllerRegistered);
    OnInventoryUnregisteredEvent.Subscribe(&listener,
                                           &IInventoryServiceListener::OnInventoryControllerUnregistered);
}

void InventoryService::RemoveListener(IInventoryServiceListener& listener) {
    OnInventoryRegisteredEvent.Unsubscribe(&listener,
                                           &IInventoryServiceListener::OnInventoryControllerRegistered);
    OnInventoryUnregisteredEvent.Unsubscribe(&listener,
                                             &IInventoryServiceListener::OnInventoryControllerUnregistered);
}

void InventoryService::OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& player) {
    // A repeated registration keeps the first controller and its items, and raises nothing.
    if (HasController(view)) return;
    // Items is left empty: a new player starts out carrying nothing.
    InventoryCreationData data;
    data.OwnerId = player->Model->runtimeId;
    data.Capacity = _inventoryServiceData->PlayerInventoryCapacity();
    auto controller = _inventoryFactory->CreateCharacterInventory(std::move(data));
    // Stored before the event, so a listener that asks HasController for this view gets true.
    _controllers.TryAdd(&view, controller);
    OnInventoryRegisteredEvent.Raise(view, controller);
}

void InventoryService::OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>&) {
    const std::shared_ptr<InventoryController>* found = _controllers.Find(&view);
    if (!found) return;
    // Copied out of the map, because the pointer found refers to the entry that is about to be
    // removed.
    const std::shared_ptr<InventoryController> controller = *found;
    OnInventoryUnregisteredEvent.Raise(view, controller);
    _controllers.Remove(&view);
}

}  // namespace game
