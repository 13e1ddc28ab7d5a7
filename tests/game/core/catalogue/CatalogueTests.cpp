/*
 * Checks the lookups that lead from a unit's type id, data, view or item model to its catalogue
 * entries. Most tests build the services over small fixture assets with deliberate repeats and
 * gaps, then check both the answers and the errors logged while building. The unit service is
 * shared with the combined database service, which adds the item and book catalogues. The last
 * test builds the same services over the game's own assets and expects no errors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/app/GameTypes.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/units/UnitFactories.h"
#include "harness/GameHarness.h"

namespace {

// Catalogues over small fixture assets, with a repeated type id, a repeated item entry, a
// template found by its UnitId and one found by its UnitData.
struct Catalogue : harness::TestApp {
    // The asset root and the type registrations come first, because the loads below depend on
    // both. The unit service is kept in its own member and also handed to the database service, so
    // both answer from one catalogue.
    Catalogue() {
        engine::AssetDatabase::Current().SetRoot("tests/game/core/catalogue/fixtures");
        game::RegisterGameTypes(engine::TypeRegistry::Current());
        auto& db = engine::AssetDatabase::Current();
        units = std::make_shared<game::UnitDatabaseService>(
            db.LoadDataAsset<game::UnitServiceData>("data/Units"));
        database = std::make_shared<game::DatabaseService>(
            units,
            std::make_shared<game::InventoryDatabaseService>(
                db.LoadDataAsset<game::InventoryServiceData>("data/Inventory")),
            std::make_shared<game::BookDatabaseService>(
                db.LoadDataAsset<game::BookServiceData>("data/Books")));
    }

    std::shared_ptr<game::UnitData> Data(const std::string& address) {
        return engine::AssetDatabase::Current().LoadDataAsset<game::UnitData>(address);
    }
    // Makes a model with nothing but a type id. The id need not be in a catalogue, which lets
    // tests ask about an unknown kind such as "barrel".
    std::shared_ptr<game::ItemModel> Item(const std::string& typeId) {
        game::ItemCreationData data;
        data.TypeId = typeId;
        return game::ItemFactory::CreateSimpleItem(data);
    }

    std::shared_ptr<game::UnitDatabaseService> units;
    std::shared_ptr<game::DatabaseService> database;
};

TEST(UnitDatabase, FindsUnitDataByTypeIdAndSkipsRepeatsWithTheirName) {
    Catalogue c;
    // Compares pointers, not contents: loading the same address again yields the same asset
    // object, so this shows that the first "crate" entry was kept and not its copy.
    EXPECT_EQ(c.units->GetUnitData("crate"), c.Data("data/Crate"));
    EXPECT_TRUE(c.units->HasUnitData("lamp"));
    EXPECT_FALSE(c.units->HasUnitData("barrel"));
    // Asking with HasUnitData is harmless for an unknown id, but fetching throws, so callers
    // unsure of an id have to ask first.
    EXPECT_THROW(c.units->GetUnitData("barrel"), engine::KeyNotFoundException);
    EXPECT_TRUE(
        c.log->Contains(engine::LogLevel::Error, "The type id 'crate' of 'data/CrateCopy' is already taken"));
    EXPECT_TRUE(
        c.log->Contains(engine::LogLevel::Error, "An empty unit data entry in 'data/Units' is skipped"));
}

TEST(UnitDatabase, FindsTemplatesByTheirUnitIdOrElseTheirUnitData) {
    Catalogue c;
    auto& db = engine::AssetDatabase::Current();
    // The crate's template is found through its unit data and the ship crate's through its UnitId
    // asset. A second template for a key already taken is reported and does not replace the first.
    EXPECT_EQ(c.units->GetPrefab(*c.Data("data/Crate")).address, "templates/Crate");
    EXPECT_EQ(c.units->GetPrefab(*db.LoadDataAsset<game::UnitId>("data/ShipCrate")).address,
              "templates/ShipCrate");
    // A missing template is no exception, unlike missing unit data: the result is an empty
    // reference that tests as false.
    EXPECT_FALSE(c.units->GetPrefab(*c.Data("data/Lamp")));
    EXPECT_FALSE(c.units->GetPrefab(game::UnitId{}));
    EXPECT_TRUE(c.log->Contains(engine::LogLevel::Error,
                                "of template 'templates/CrateAgain' already has a template"));
}

TEST(DatabaseService, LooksItemsUpByViewDataAndModel) {
    Catalogue c;
    engine::SceneManager::Current().CreateScene("Items");
    auto& view = engine::GameObject::Create("Crate").AddComponent<game::UnitView>();
    view.data.asset = c.Data("data/Crate");
    EXPECT_TRUE(c.database->HasInventoryItem(view));
    EXPECT_FLOAT_EQ(c.database->GetInventoryItem(view).Weight(), 2.5f);
    // Compares addresses, so the model and the unit data must lead to the very same entry, not to
    // two equal ones.
    EXPECT_EQ(&c.database->GetInventoryItem(*c.Item("crate")),
              &c.database->GetInventoryItem(*c.Data("data/Crate")));
    // The first entry of a kind wins; the repeat is reported.
    EXPECT_EQ(c.database->GetInventoryItem(*c.Data("data/Crate")).Icon(), "crate");
    EXPECT_TRUE(c.log->Contains(engine::LogLevel::Error,
                                "'data/Crate' already has an item entry; entry 2 is skipped"));
    EXPECT_TRUE(c.log->Contains(engine::LogLevel::Error, "Item 3 of 'data/Inventory' has no unit data"));
}

// The questions accept an unknown kind, a null argument and a view without data, and answer false
// to each. Fetching is stricter.
TEST(DatabaseService, UnknownKindsAnswerFalseAndFailOnlyWhenFetched) {
    Catalogue c;
    EXPECT_FALSE(c.database->HasInventoryItem(*c.Item("barrel")));
    EXPECT_FALSE(c.database->IsFlashlight(*c.Item("barrel")));
    EXPECT_FALSE(c.database->HasInventoryItem(nullptr));
    game::UnitView bare;
    EXPECT_FALSE(c.database->HasInventoryItem(bare));
    EXPECT_THROW(c.database->GetInventoryItem(*c.Item("barrel")), engine::KeyNotFoundException);
    // The lamp is a known unit but has no item entry, so a known type id alone is not enough to
    // fetch an item.
    EXPECT_THROW(c.database->GetInventoryItem(*c.Item("lamp")), engine::KeyNotFoundException);
}

// The torch passes because it has an item entry and is a flashlight. The lamp lacks the entry, and
// the crate has one but is no flashlight, so an entry alone does not decide it.
TEST(DatabaseService, AFlashlightNeedsAnItemEntry) {
    Catalogue c;
    EXPECT_FALSE(c.database->IsFlashlight(*c.Item("lamp")));
    EXPECT_TRUE(c.database->IsFlashlight(*c.Item("torch")));
    EXPECT_FALSE(c.database->IsFlashlight(*c.Item("crate")));
}

TEST(BookDatabase, FindsBooksByUnitData) {
    Catalogue c;
    // The fixture passes its book service straight on and keeps no pointer to it, so this test
    // builds another over the same data.
    game::BookDatabaseService books(
        engine::AssetDatabase::Current().LoadDataAsset<game::BookServiceData>("data/Books"));
    // Stops the test here if the book is absent, since GetBook on the next line would throw.
    ASSERT_TRUE(books.HasBook(c.Data("data/Lamp").get()));
    EXPECT_EQ(books.GetBook(*c.Data("data/Lamp")).GetBookType(), game::BookType::Safe);
    EXPECT_FALSE(books.HasBook(c.Data("data/Crate").get()));
    EXPECT_THROW(books.GetBook(*c.Data("data/Crate")), engine::KeyNotFoundException);
}

// The game's own catalogue content is consistent: every kind known once, every carriable kind
// spawnable, every entry of the item catalogue a known kind.
TEST(GameCatalogue, TheShippedAssetsBuildWithoutProblems) {
    harness::GameHarness h;
    auto& db = engine::AssetDatabase::Current();
    auto unitData = db.LoadDataAsset<game::UnitServiceData>("data/UnitServiceData");
    auto inventoryData = db.LoadDataAsset<game::InventoryServiceData>("data/InventoryServiceData");
    auto units = std::make_shared<game::UnitDatabaseService>(unitData);
    game::DatabaseService database(units, std::make_shared<game::InventoryDatabaseService>(inventoryData),
                                   std::make_shared<game::BookDatabaseService>(
                                       db.LoadDataAsset<game::BookServiceData>("data/BookServiceData")));
    // Repeated, empty or incomplete entries are logged as errors while the services are built, so
    // the count is taken only after all of them exist.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(inventoryData->PlayerInventoryCapacity(), 4);
    std::set<std::string> flashlights;
    for (const auto& item : inventoryData->Items()) {
        // A fatal check, because the lines below dereference the unit.
        ASSERT_NE(item.Unit(), nullptr);
        // Looks the type id up and expects the same object back. An item whose unit is a different
        // asset with an id already in use would fail here.
        EXPECT_EQ(units->GetUnitData(item.Unit()->TypeId()).get(), item.Unit());
        EXPECT_EQ(item.Unit()->Category(), game::CategoryFlag::Item) << item.Unit()->TypeId();
        EXPECT_TRUE(units->GetPrefab(*item.Unit())) << item.Unit()->TypeId() << " cannot be spawned";
        EXPECT_GT(item.Weight(), 0.0f);
        game::ItemCreationData data;
        data.TypeId = item.Unit()->TypeId();
        // Collects the ids and compares the whole set after the loop, so both a lost flashlight
        // and an unexpected second one are noticed.
        if (database.IsFlashlight(*game::ItemFactory::CreateSimpleItem(data)))
            flashlights.insert(data.TypeId);
    }
    EXPECT_EQ(flashlights, std::set<std::string>{"item_flashlight"});
}

}  // namespace
