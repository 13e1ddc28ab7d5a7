#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/core/catalogue/BookDatabaseService.h"
#include "game/core/catalogue/InventoryDatabaseService.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/core/units/UnitModel.h"
#include "game/core/units/UnitView.h"

namespace game {

// The catalogue facade gameplay code uses. The Has and Is lookups answer false for anything
// unknown (a view without data, a model whose type id is not catalogued); the Get lookups throw
// engine::KeyNotFoundException for it, so callers test first where an entry may be missing.
class DatabaseService {
public:
    using Inject = engine::di::Inject<UnitDatabaseService, InventoryDatabaseService, BookDatabaseService>;

    DatabaseService(std::shared_ptr<UnitDatabaseService> unit,
                    std::shared_ptr<InventoryDatabaseService> inventory,
                    std::shared_ptr<BookDatabaseService> book);

    bool HasInventoryItem(const UnitView& view) const { return _inventory->HasItem(view.data.Get()); }
    bool HasInventoryItem(const UnitData* unitData) const { return _inventory->HasItem(unitData); }
    bool HasInventoryItem(const ItemModel& item) const {
        return _inventory->HasItem(_unit->FindUnitData(item.typeId));
    }

    const InventoryItem& GetInventoryItem(const UnitView& view) const {
        return _inventory->GetItem(view.GetUnitData());
    }
    const InventoryItem& GetInventoryItem(const UnitData& unitData) const {
        return _inventory->GetItem(unitData);
    }
    const InventoryItem& GetInventoryItem(const ItemModel& item) const {
        return _inventory->GetItem(*_unit->GetUnitData(item.typeId));
    }

    // A catalogued item whose kind is the flashlight.
    bool IsFlashlight(const ItemModel& item) const;

private:
    std::shared_ptr<UnitDatabaseService> _unit;
    std::shared_ptr<InventoryDatabaseService> _inventory;
    std::shared_ptr<BookDatabaseService> _book;
};

}  // namespace game
