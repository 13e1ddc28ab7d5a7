/*
 * Turns creation data into a working controller over a fresh model, handing the same two services
 * to each controller it makes.
 */
#include "game/characters/inventory/InventoryFactory.h"

#include "game/core/stats/Ids.h"

namespace game {

InventoryFactory::InventoryFactory(std::shared_ptr<CoroutinesService> coroutinesService,
                                   std::shared_ptr<DatabaseService> databaseService)
    : _databaseService(std::move(databaseService)), _coroutinesService(std::move(coroutinesService)) {}

std::shared_ptr<InventoryController> InventoryFactory::CreateCharacterInventory(
    InventoryCreationData data) const {
    auto model = std::make_shared<InventoryModel>();
    model->RuntimeId = Ids::Id();
    model->OwnerId = data.OwnerId;
    model->Capacity = data.Capacity;
    model->Items = std::move(data.Items);
    // The model must be filled before this call, since the controller's constructor reads the
    // items to derive weight and current item.
    return std::make_shared<InventoryController>(std::move(model), _coroutinesService, _databaseService);
}

}  // namespace game
