/*
 * Exercises the service that turns registered players into owners of inventory controllers.
 * Spawning a player and then stepping a frame makes the unit service register the player, and the
 * inventory service answers with a controller stored under that player's view. The tests follow
 * this path for players who come before or after the service, for listeners that join late or
 * leave, for a destroyed player and for a disposed service. Crew adds the service to the shared
 * Shelf world, and the last test builds the same graph through a container instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "InventoryTestSupport.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "game/characters/inventory/InventoryService.h"

namespace {

struct Listener : game::IInventoryServiceListener {
    std::vector<std::string> heard;
    // Optional hook run inside the unregistration callback, so a test can look at the service's
    // state at that very moment. Left empty, just the name is recorded.
    std::function<void(game::UnitView&)> onUnregistered;
    void OnInventoryControllerRegistered(game::UnitView& view,
                                         const std::shared_ptr<game::InventoryController>&) override {
        heard.push_back("+" + view.GetName());
    }
    void OnInventoryControllerUnregistered(game::UnitView& view,
                                           const std::shared_ptr<game::InventoryController>&) override {
        heard.push_back("-" + view.GetName());
        if (onUnregistered) onUnregistered(view);
    }
};

struct Crew : inventory_test::Shelf {
    Crew() {
        // Set before the service is built, so the capacity is in place no matter when the service
        // reads its data.
        inventoryServiceData->playerInventoryCapacity = 4;
        inventories = std::make_shared<game::InventoryService>(inventoryServiceData, factory, service);
    }
    std::shared_ptr<game::InventoryService> inventories;
};

TEST(InventoryService, GivesEachRegisteringPlayerAnEmptyControllerOfTheConfiguredCapacity) {
    Crew c;
    auto& player = c.SpawnPlayer();
    c.Frame();
    ASSERT_TRUE(c.inventories->HasController(player));
    // Find yields something to dereference to reach the stored shared pointer. The ASSERT above
    // ends the test first if there is no entry.
    const auto& model = (*c.inventories->GetControllers().Find(&player))->GetModel();
    EXPECT_EQ(model.Capacity, 4);
    EXPECT_TRUE(model.Items.empty());
    EXPECT_EQ(model.OwnerId, c.service->GetPlayers()->GetModel(player)->runtimeId);
    // The inventory has a runtime id of its own, which must not be confused with the id of the
    // player who owns it.
    EXPECT_NE(model.RuntimeId, model.OwnerId);
}

TEST(InventoryService, PlayersRegisteredBeforeItGetTheirControllersAtOnce) {
    inventory_test::Shelf s;
    auto& early = s.SpawnPlayer("Early");
    s.Frame();
    // Built after the frame in which the player registered, and no frame follows, so the
    // controller can come only from the constructor picking up players already present.
    game::InventoryService inventories(s.inventoryServiceData, s.factory, s.service);
    EXPECT_TRUE(inventories.HasController(early));
}

TEST(InventoryService, ReplaysExistingControllersToANewListenerFirst) {
    Crew c;
    c.SpawnPlayer("A");
    c.SpawnPlayer("B");
    c.Frame();
    Listener listener;
    c.inventories->AddListener(listener);
    // Heard during AddListener itself, with no frame in between and in spawn order.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"+A", "+B"}));
    c.SpawnPlayer("C");
    c.Frame();
    EXPECT_EQ(listener.heard.back(), "+C");
    c.inventories->RemoveListener(listener);
    c.SpawnPlayer("D");
    c.Frame();
    // Still A, B and C: the fourth player registers after the listener has been removed.
    EXPECT_EQ(listener.heard.size(), 3u);
}

TEST(InventoryService, AControllerStaysFindableWhileItsUnregistrationIsTold) {
    Crew c;
    auto& player = c.SpawnPlayer("A");
    c.Frame();
    // Copies the shared pointer, so the controller outlives its entry in the service and can be
    // examined after the player is gone.
    auto controller = *c.inventories->GetControllers().Find(&player);
    controller->Add(c.Item("pipe"));
    Listener listener;
    listener.onUnregistered = [&](game::UnitView& view) { EXPECT_TRUE(c.inventories->HasController(view)); };
    c.inventories->AddListener(listener);
    engine::Object::Destroy(&player.GetGameObject());
    c.Frame();
    // "+A" is the replay from AddListener, and "-A" comes from destroying the player's object and
    // stepping the frame.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"+A", "-A"}));
    EXPECT_TRUE(c.inventories->GetControllers().Empty());
    // Left as it was for whoever still holds it.
    EXPECT_EQ(controller->GetItems().size(), 1u);
}

TEST(InventoryService, StopsListeningToPlayersOnceDisposed) {
    Crew c;
    // Disposed before the player exists, while the object itself is kept alive so that it can
    // still be queried afterwards.
    c.inventories->Dispose();
    auto& late = c.SpawnPlayer();
    c.Frame();
    EXPECT_FALSE(c.inventories->HasController(late));
}

}  // namespace

namespace {

// The game scope registers these by type and the data assets as instances; the container must
// be able to build the whole graph from their dependency lists.
TEST(InventoryService, BuildsFromAContainerAsTheGameScopeRegistersIt) {
    inventory_test::Shelf s;
    engine::di::ContainerBuilder builder;
    using engine::di::Lifetime;
    builder.RegisterInstance(std::make_shared<game::UnitServiceData>());
    builder.RegisterInstance(s.inventoryServiceData);
    builder.RegisterInstance(std::make_shared<game::BookServiceData>());
    builder.RegisterInstance(s.statsData);
    builder.RegisterInstance(s.coroutines);
    builder.Register<game::UnitDatabaseService>(Lifetime::Singleton);
    builder.Register<game::InventoryDatabaseService>(Lifetime::Singleton);
    builder.Register<game::BookDatabaseService>(Lifetime::Singleton);
    builder.Register<game::DatabaseService>(Lifetime::Singleton);
    builder.Register<game::PlayerFactory>(Lifetime::Singleton);
    builder.Register<game::MonsterFactory>(Lifetime::Singleton);
    builder.Register<game::ItemFactory>(Lifetime::Singleton);
    builder.Register<game::InteractableFactory>(Lifetime::Singleton);
    builder.Register<game::UnitService>(Lifetime::Singleton);
    builder.Register<game::InventoryFactory>(Lifetime::Singleton);
    builder.Register<game::InventoryService>(Lifetime::Singleton);
    auto container = builder.Build();
    auto units = container->Resolve<game::UnitService>();
    auto inventories = container->Resolve<game::InventoryService>();
    // The view takes its services from this container and not from the fixture's own s.service, so
    // it has to turn up in the UnitService resolved above. As that service is a singleton, the
    // inventory service listens to the same instance.
    auto& player = s.Spawn(s.Data("player", game::CategoryFlag::Player), "Player", false);
    player.Inject(*container);
    s.Frame();
    EXPECT_TRUE(units->GetPlayers()->ContainsPresenter(&player));
    EXPECT_TRUE(inventories->HasController(player));
    container->Dispose();
}

}  // namespace
