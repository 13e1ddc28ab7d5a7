#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/inventory/InventoryModel.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/services/CoroutinesService.h"

namespace game {

class InventoryFactory {
public:
    using Inject = engine::di::Inject<CoroutinesService, DatabaseService>;

    InventoryFactory(std::shared_ptr<CoroutinesService> coroutinesService,
                     std::shared_ptr<DatabaseService> databaseService);

    // An inventory model with the next running id over the data's items, and its controller.
    std::shared_ptr<InventoryController> CreateCharacterInventory(InventoryCreationData data) const;

private:
    std::shared_ptr<DatabaseService> _databaseService;
    std::shared_ptr<CoroutinesService> _coroutinesService;
};

}  // namespace game
