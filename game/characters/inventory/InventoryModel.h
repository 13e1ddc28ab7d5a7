#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/units/UnitModel.h"

namespace game {

// What an inventory is made from.
struct InventoryCreationData {
    // The runtime id of the owning player's model.
    int32_t OwnerId = 0;
    int32_t Capacity = 0;
    std::vector<std::shared_ptr<ItemModel>> Items;
};

// The items one character carries, in the order they were added.
struct InventoryModel {
    int32_t RuntimeId = 0;
    int32_t OwnerId = 0;
    std::vector<std::shared_ptr<ItemModel>> Items;
    int32_t Capacity = 0;
};

}  // namespace game
