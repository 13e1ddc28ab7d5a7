/*
 * Tests a shop that sells items to the local player for money. The fixture registers a spawned
 * player, fills a wallet and sets four prices, and the shop reads the player through a fake
 * facade. One table runs each purchase from a given state and compares the result, wallet, health
 * and adrenaline afterwards. The other tests cover the figures the shop reports and its refusal to
 * charge when there is no player to serve.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/wallet/WalletService.h"
#include "harness/UnitWorld.h"

namespace {

using game::ShopService;

// A shop over a registered local player with a wallet of `money`.
struct Shop : harness::UnitWorld {
    // The order matters: the player is spawned, a frame registers it, and then its presenter can
    // be looked up and put in the facade. The prices differ from each other, so a mixed-up cost
    // shows in the tests.
    explicit Shop(int32_t money) {
        data = std::make_shared<game::ShopServiceData>();
        data->flashlightItem.cost = 15;
        data->tunaItem.cost = 30;
        data->snackItem.cost = 20;
        data->adrenalineItem.cost = 50;
        wallet = std::make_shared<game::WalletService>(gameplay_test::MakeGameService());
        wallet->Increment(money);
        game::UnitView& unit = SpawnPlayer();
        Frame();
        player->presenter = service->GetPlayers()->GetPresenter(unit);
        shop = std::make_shared<ShopService>(data, player, wallet);
    }

    // Dereferences the facade's presenter, so it must not be called after a test has cleared it.
    game::PlayerPresenter& Presenter() { return *player->presenter; }

    std::shared_ptr<game::ShopServiceData> data;
    std::shared_ptr<gameplay_test::FakePlayerFacade> player =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<game::WalletService> wallet;
    std::shared_ptr<ShopService> shop;
};

TEST(ShopService, PurchasesPayAndApplyOnlyWhenAffordable) {
    struct Case {
        const char* name;
        int32_t money;
        float health;        // before the purchase, of 100
        int32_t adrenaline;  // before, of 3
        // A pointer to the purchase method, so that one loop can drive all four purchases.
        bool (ShopService::*buy)();
        bool bought;
        int32_t moneyAfter;
        // Worked through for the clamped snack: 90 + 25 would be 115, so health stops at 100,
        // while the full 20 is still taken from the money.
        float healthAfter;
        int32_t adrenalineAfter;
    };
    const std::vector<Case> cases = {
        {"tuna restores 40", 100, 50.0f, 1, &ShopService::TryBuyTuna, true, 70, 90.0f, 1},
        {"a snack restores 25", 100, 50.0f, 1, &ShopService::TryBuySnack, true, 80, 75.0f, 1},
        {"tuna at full health still takes the money", 30, 100.0f, 1, &ShopService::TryBuyTuna, true, 0,
         100.0f, 1},
        {"health clamps at its maximum", 100, 90.0f, 1, &ShopService::TryBuySnack, true, 80, 100.0f, 1},
        {"one short of the price buys nothing", 29, 50.0f, 1, &ShopService::TryBuyTuna, false, 29, 50.0f, 1},
        {"adrenaline adds one charge", 50, 100.0f, 1, &ShopService::TryBuyAdrenaline, true, 0, 100.0f, 2},
        {"adrenaline clamps at its maximum", 60, 100.0f, 3, &ShopService::TryBuyAdrenaline, true, 10, 100.0f,
         3},
        {"a flashlight only pays", 15, 50.0f, 1, &ShopService::TryBuyFlashlight, true, 0, 50.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop f(c.money);
        // Change sets the value and doesn't add to it, so each case starts from exactly its own
        // row, whatever the player spawned with.
        f.Presenter().GetHealth()->Change(c.health);
        f.Presenter().GetAdrenaline()->Change(c.adrenaline);

        // The member pointer has to be applied to the shop object, hence the brackets. Its result
        // is compared first, and the lines after it read the state it left behind.
        EXPECT_EQ(((*f.shop).*c.buy)(), c.bought);
        EXPECT_EQ(f.wallet->GetAmount(), c.moneyAfter);
        EXPECT_EQ(f.Presenter().GetHealth()->GetValue(), c.healthAfter);
        EXPECT_EQ(f.shop->GetCurrentAdrenaline(), c.adrenalineAfter);
    }
}

TEST(ShopService, ReportsCostsAndTheLocalPlayersStats) {
    Shop f(0);
    EXPECT_EQ(f.shop->GetFlashlightCost(), 15);
    EXPECT_EQ(f.shop->GetTunaCost(), 30);
    EXPECT_EQ(f.shop->GetSnackCost(), 20);
    EXPECT_EQ(f.shop->GetAdrenalineCost(), 50);
    // A new player starts with health and adrenaline full, which is why the cases above lower them
    // before buying.
    EXPECT_TRUE(f.shop->IsMaxHealth());
    EXPECT_TRUE(f.shop->IsMaxAdrenaline());
    EXPECT_EQ(f.shop->GetMaxAdrenaline(), 3);

    f.Presenter().GetHealth()->Change(60.0f);
    f.Presenter().GetAdrenaline()->Change(2);
    EXPECT_FALSE(f.shop->IsMaxHealth());
    EXPECT_FALSE(f.shop->IsMaxAdrenaline());
    EXPECT_EQ(f.shop->GetCurrentAdrenaline(), 2);
}

TEST(ShopService, TakesNoMoneyForFoodWithoutALocalPlayer) {
    Shop f(100);
    // Cleared after the shop was built, so the shop has to look the player up at the time of
    // purchase. The wallet's 100 covers either item alone, so the refusals don't come from the
    // price.
    f.player->presenter = nullptr;
    EXPECT_FALSE(f.shop->TryBuyTuna());
    EXPECT_FALSE(f.shop->TryBuyAdrenaline());
    EXPECT_EQ(f.wallet->GetAmount(), 100);
}

}  // namespace
