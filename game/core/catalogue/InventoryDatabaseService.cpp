/*
 * Builds the item index in one pass over the data asset and answers lookups from it. Keys are the
 * addresses of unit data objects and values are pointers to the entries inside the asset, so the
 * item vector must keep its size and place while the service lives.
 */
#include "game/core/catalogue/InventoryDatabaseService.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace game {

InventoryDatabaseService::InventoryDatabaseService(std::shared_ptr<InventoryServiceData> data)
    : _data(std::move(data)) {
    const auto& items = _data->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const InventoryItem& item = items[i];
        if (!item.Unit()) {
            engine::Log::Error("[InventoryDatabaseService] Item " + std::to_string(i) + " of '" +
                               _data->GetAddress() + "' has no unit data; the entry is skipped");
            continue;
        }
        // A repeated unit data leaves the first entry in place, so the order of the asset decides
        // which item counts.
        if (!_database.try_emplace(item.Unit(), &item).second)
            engine::Log::Error("[InventoryDatabaseService] The unit data '" + item.unit.address +
                               "' already has an item entry; entry " + std::to_string(i) + " is skipped");
    }
}

// Compares the address only; the type id serves the error message.
const InventoryItem& InventoryDatabaseService::GetItem(const UnitData& unitData) const {
    auto it = _database.find(&unitData);
    if (it == _database.end())
        throw engine::KeyNotFoundException("The unit data '" + unitData.TypeId() + "' has no item entry");
    return *it->second;
}

}  // namespace game
