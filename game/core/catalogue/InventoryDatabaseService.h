#pragma once

#include <memory>
#include <unordered_map>

#include "engine/di/Lifetime.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/units/UnitData.h"

namespace game {

// The item catalogue: the entry of each kind of carriable item, by its UnitData. Built once; an
// entry without unit data, or a second entry for one, is reported and skipped.
class InventoryDatabaseService {
public:
    using Inject = engine::di::Inject<InventoryServiceData>;

    explicit InventoryDatabaseService(std::shared_ptr<InventoryServiceData> data);

    bool HasItem(const UnitData* unitData) const { return unitData && _database.count(unitData) != 0; }
    // Throws engine::KeyNotFoundException when there is no entry.
    const InventoryItem& GetItem(const UnitData& unitData) const;

private:
    // The entries live in the data asset, kept here.
    std::shared_ptr<InventoryServiceData> _data;
    std::unordered_map<const UnitData*, const InventoryItem*> _database;
};

}  // namespace game
