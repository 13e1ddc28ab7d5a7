/*
 * Provides the world that inventory tests and the player body tests build on. The constructor
 * fills a unit catalogue and an inventory catalogue with matching entries, wraps them in a
 * database service, starts a coroutine runner and hands both to an inventory factory. Item and
 * Controller then make models and controllers directly, without spawning units. No inventory
 * service is created here: derived fixtures build their own from the shared data, factory and unit
 * service.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitFactories.h"
#include "harness/UnitWorld.h"

namespace inventory_test {

// A unit world with an item catalogue of four kinds and the shared routine runner.
struct Shelf : harness::UnitWorld {
    Shelf() {
        auto unitData = std::make_shared<game::UnitServiceData>();
        auto inventoryData = std::make_shared<game::InventoryServiceData>();
        Kind(*unitData, *inventoryData, "pipe", 2.5f, false);
        Kind(*unitData, *inventoryData, "radio", 4.0f, false);
        Kind(*unitData, *inventoryData, "engine", 12.0f, true);
        Kind(*unitData, *inventoryData, "flashlight", 1.0f, false, game::SubcategoryFlag::ItemFlashlight);
        // Known to the unit catalogue only: not carriable.
        unitData->items.push_back({"", Data("statue", game::CategoryFlag::Item)});
        inventoryServiceData = inventoryData;
        // Both lists are complete before the databases are built over them, so the order in which
        // the databases read them does not matter.
        database = std::make_shared<game::DatabaseService>(
            std::make_shared<game::UnitDatabaseService>(unitData),
            std::make_shared<game::InventoryDatabaseService>(inventoryData),
            std::make_shared<game::BookDatabaseService>(std::make_shared<game::BookServiceData>()));
        auto& runner = engine::GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        // The aliasing constructor shares ownership with the component's existing owner while
        // pointing at the CoroutineView type. Wrapping the raw address instead would create a
        // second owner and a double delete.
        coroutines = std::make_shared<game::CoroutinesService>(
            std::shared_ptr<game::CoroutineView>(runner.shared_from_this(), &runner));
        factory = std::make_shared<game::InventoryFactory>(coroutines, database);
    }

    void Kind(game::UnitServiceData& units, game::InventoryServiceData& items, const std::string& typeId,
              float weight, bool twoHanded, game::SubcategoryFlag subcategory = game::SubcategoryFlag::None) {
        // One data object goes into both catalogues, so the unit entry and the inventory entry of
        // a kind refer to the same definition.
        auto data = Data(typeId, game::CategoryFlag::Item, subcategory);
        units.items.push_back({"", data});
        game::InventoryItem item;
        item.unit = {"", data};
        item.weight = weight;
        item.isTwoHanded = twoHanded;
        items.items.push_back(item);
    }

    std::shared_ptr<game::ItemModel> Item(const std::string& typeId) {
        game::ItemCreationData data;
        data.TypeId = typeId;
        // Flashlights have a creation function of their own, and any other type id becomes a
        // simple item. Apart from the type id, the creation data keeps its defaults.
        return typeId == "flashlight" ? game::ItemFactory::CreateFlashlightItem(data)
                                      : game::ItemFactory::CreateSimpleItem(data);
    }

    std::shared_ptr<game::InventoryController> Controller(
        int32_t capacity = 4, int32_t ownerId = 77,
        std::vector<std::shared_ptr<game::ItemModel>> items = {}) {
        // Goes straight to the factory, so no player has to be spawned and no service keeps track
        // of the result. The owner id is simply the number passed in.
        game::InventoryCreationData data;
        data.OwnerId = ownerId;
        data.Capacity = capacity;
        data.Items = std::move(items);
        return factory->CreateCharacterInventory(std::move(data));
    }

    // Shared with the services built from it, so a derived fixture can set values such as the
    // capacity before creating its service.
    std::shared_ptr<game::InventoryServiceData> inventoryServiceData;
    std::shared_ptr<game::DatabaseService> database;
    std::shared_ptr<game::CoroutinesService> coroutines;
    std::shared_ptr<game::InventoryFactory> factory;
};

}  // namespace inventory_test
