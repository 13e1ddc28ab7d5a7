/*
 * Tells whether an item model is a flashlight by resolving its type id to unit data and checking
 * the subcategory of that data.
 */
#include "game/core/catalogue/DatabaseService.h"

namespace game {

DatabaseService::DatabaseService(std::shared_ptr<UnitDatabaseService> unit,
                                 std::shared_ptr<InventoryDatabaseService> inventory,
                                 std::shared_ptr<BookDatabaseService> book)
    : _unit(std::move(unit)), _inventory(std::move(inventory)), _book(std::move(book)) {}

bool DatabaseService::IsFlashlight(const ItemModel& item) const {
    const UnitData* unitData = _unit->FindUnitData(item.typeId);
    // HasItem is false for null, so it must come first: it guards the dereference when the type id
    // is unknown.
    return _inventory->HasItem(unitData) && unitData->Subcategory() == SubcategoryFlag::ItemFlashlight;
}

}  // namespace game
