/*
 * Drives the terminal screens of the game scene through real button clicks and checks what a
 * player would notice: screens shown, money, stats, spawned items, sounds and saves. World starts
 * the harness, loads the scene, resolves the presenters, views and services from the scene's
 * container, and turns presenter events into strings in one list. A test sets money and stats,
 * opens a page, drains the event and sound records, clicks, and then compares. The two records are
 * linked: a "show" event reads and empties the sound record, so the clip it names is missing from
 * a later Played call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/di/Container.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/localization/Ln.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/terminal/TerminalFeature.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "harness/GameHarness.h"

namespace {

using game::ShopItemView;
using game::TerminalItemsView;
using Strings = std::vector<std::string>;

// The game scene with its terminal, over the real assets (a test may replace some first), two
// frames in: the local player is bound and the loot spawned on the first frame has registered.
struct World {
    // The order matters. Overrides go into the asset overlay before StartRoot, ahead of anything
    // that loads them, and the scope exists only after the scene is loaded. Failures throw because
    // gtest's ASSERT macros cannot be used in a constructor; the exception fails the test that
    // builds the World.
    explicit World(const std::function<void(harness::AssetOverlay&)>& overrides = {}) {
        if (overrides) overrides(h.assets);
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        auto* scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        if (!scope || !scope->IsBuilt()) throw std::runtime_error("the game scope was not built");
        container = scope->GetContainer();
        h.app.StepFrames(2);
        feature = container->Resolve<game::TerminalFeature>();
        menu = container->Resolve<game::TerminalPresenter>();
        items = container->Resolve<game::TerminalItemsPresenter>();
        upgrades = container->Resolve<game::TerminalUpgradesPresenter>();
        wallet = container->Resolve<game::IWalletService>();
        shop = container->Resolve<game::ShopService>();
        units = container->Resolve<game::UnitService>();
        view = container->Resolve<game::TerminalView>();
        itemsView = container->Resolve<game::TerminalItemsView>();
        upgradesView = container->Resolve<game::TerminalUpgradesView>();
        alertView = container->Resolve<game::TerminalAlertView>();
        player = container->Resolve<game::IPlayerFacade>()->GetPlayerPresenter();
        if (!player) throw std::runtime_error("no local player");
        // The handlers capture this, so a World has to stay where it was built and must not be
        // copied or moved.
        subscriptions.push_back(items->OnBuyItemEvent.Connect(
            [this](const std::string& item) { events.push_back("buy " + item); }));
        subscriptions.push_back(upgrades->OnUpgradeStatsEvent.Connect(
            [this](const std::string& stat) { events.push_back("upgrade " + stat); }));
        for (const auto& [event, name] : std::initializer_list<std::pair<engine::Event<>*, const char*>>{
                 {&menu->OnShowMainEvent, "main"},
                 {&menu->OnShowItemsEvent, "items"},
                 {&menu->OnShowUpgradesEvent, "upgrades"}})
            subscriptions.push_back(event->Connect([this, name = std::string(name)] {
                // What had sounded by then tells the click came first.
                const Strings sounds = Played();
                // Played empties the record, and the last clip in it goes into the event text.
                // Opening the terminal gives "show main after TerminalLogin_0"; with no sound
                // before the event the text would be just "show main".
                events.push_back("show " + name + (sounds.empty() ? "" : " after " + sounds.back()));
            }));
        // Drops whatever sounded while the scene was starting, so a test's first Played call
        // covers its own actions.
        Played();
    }

    // Sets an exact balance through the wallet's own two operations: the whole amount is taken
    // out, then the new one put in. A balance of 30 set to 120 goes 30, 0, 120.
    void SetMoney(int32_t amount) {
        wallet->Decrement(wallet->GetAmount());
        wallet->Increment(amount);
    }

    // The clips played since the last call, by file name.
    Strings Played() {
        auto& record = engine::audio::AudioSystem::Of(h.app);
        Strings names;
        for (const auto& play : record.Records()) {
            const std::string name = play.clip ? play.clip->GetName() : "(none)";
            // Keeps what follows the last slash, so "a/b/TerminalBuy_0" becomes "TerminalBuy_0".
            // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the
            // whole name.
            names.push_back(name.substr(name.find_last_of('/') + 1));
        }
        // Clearing here is what makes the result "since the last call"; tests also call Played and
        // ignore the result just to start from silence.
        record.Clear();
        return names;
    }

    static bool Interactable(const ShopItemView* row) { return row->BuyButton()->IsInteractable(); }
    static bool NoticeShown(const ShopItemView* row) { return row->Notice()->ActiveSelf(); }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the
    // container and all that was resolved from it, and the subscriptions, declared last, go before
    // the event list their handlers write to.
    harness::GameHarness h;
    std::shared_ptr<engine::di::Container> container;
    std::shared_ptr<game::TerminalFeature> feature;
    std::shared_ptr<game::TerminalPresenter> menu;
    std::shared_ptr<game::TerminalItemsPresenter> items;
    std::shared_ptr<game::TerminalUpgradesPresenter> upgrades;
    std::shared_ptr<game::IWalletService> wallet;
    std::shared_ptr<game::ShopService> shop;
    std::shared_ptr<game::UnitService> units;
    std::shared_ptr<game::TerminalView> view;
    std::shared_ptr<game::TerminalItemsView> itemsView;
    std::shared_ptr<game::TerminalUpgradesView> upgradesView;
    std::shared_ptr<game::TerminalAlertView> alertView;
    std::shared_ptr<game::PlayerPresenter> player;
    Strings events;
    std::vector<engine::Subscription> subscriptions;
};

TEST(Terminal, OpeningShowsTheBalanceWithTheLoginSoundAndTellsOnce) {
    World w;
    w.SetMoney(120);
    EXPECT_FALSE(w.view->IsShown());
    w.feature->Show();
    EXPECT_TRUE(w.view->IsShown());
    EXPECT_EQ(w.view->BalanceText()->GetText(), "Income: 120$");
    // The whole list is compared, so a second notification would fail here, as would a login sound
    // that came after the event.
    EXPECT_EQ(w.events, Strings{"show main after TerminalLogin_0"});
    // Empty because the "show main" handler has already drained the login sound; anything left
    // here would be a second clip.
    EXPECT_EQ(w.Played(), Strings{});

    // The balance follows the wallet while the screen is up.
    w.wallet->Decrement(45);
    // 120 less 45 leaves 75. No frame is stepped in between, so the text has to change within the
    // wallet's own call.
    EXPECT_EQ(w.view->BalanceText()->GetText(), game::LnFormat::Income(75));
    EXPECT_EQ(w.h.log->Count(engine::LogLevel::Error), 0u);
}

// The interaction ray is cast level from the player's eyes (1.65 m up): a player standing in front
// of any of the ship's usable things and facing it reaches it, the terminal too.
TEST(Terminal, EveryUsableThingOnTheShipMeetsTheLevelRayOfAPlayerFacingIt) {
    struct Case {
        const char* unit;
        engine::Vector3 eye;
        engine::Vector3 facing;
    };
    // Each row gives the unit expected, the eye position and a level direction. All eyes are at y
    // 1.65 and no direction has a y part, so a usable thing whose collider lies wholly above or
    // below that height would be missed.
    const Case cases[] = {
        {"Terminal", {-4.5f, 1.65f, 2.3f}, {0.0f, 0.0f, 1.0f}},
        {"OxygenCharger", {-4.5f, 1.65f, -1.0f}, {-1.0f, 0.0f, 0.0f}},
        {"EnergyCharger", {-4.5f, 1.65f, 1.0f}, {-1.0f, 0.0f, 0.0f}},
        {"SellPoint", {4.6f, 1.65f, 2.0f}, {1.0f, 0.0f, 0.0f}},
        {"CloseButton", {1.1f, 1.65f, 3.0f}, {0.0f, 0.0f, 1.0f}},
        {"OpenButton", {-1.1f, 1.65f, 3.0f}, {0.0f, 0.0f, 1.0f}},
    };
    World w;
    // The raycaster is built by hand with the game's own data asset and given positions directly,
    // so the player need not be moved and one World serves all cases.
    game::KPlayerInteractionRaycast ray(
        engine::AssetDatabase::Current().LoadDataAsset<game::PlayerRaycastData>("data/PlayerRaycastData"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        ray.Raycast(c.eye, c.facing);
        const game::UnitView* receiver = ray.GetReceiver();
        // A fatal check, because the next line reads the name through this pointer.
        ASSERT_TRUE(receiver);
        EXPECT_EQ(receiver->GetName(), c.unit);
    }
}

TEST(Terminal, EveryNavigationButtonClicksBeforeItActs) {
    // One click and its outcome: which pages are opened beforehand, which button is pressed, which
    // of the three screens are up afterwards and which events arrive. The button is fetched by a
    // function because the World it belongs to does not exist yet when the table is built.
    struct Case {
        const char* name;
        bool openItems, openUpgrades;  // before the click
        std::function<engine::ui::Button*(World&)> button;
        bool main, items, upgrades;  // after it
        Strings events;
    };
    const std::vector<Case> cases = {
        {"items",
         false,
         false,
         [](World& w) { return w.view->ItemsButton(); },
         true,
         true,
         false,
         {"show items after TerminalClick_0"}},
        {"upgrades",
         false,
         false,
         [](World& w) { return w.view->UpgradesButton(); },
         true,
         false,
         true,
         {"show upgrades after TerminalClick_0"}},
        {"quit closes everything",
         true,
         true,
         [](World& w) { return w.view->QuitButton(); },
         false,
         false,
         false,
         {}},
        {"items return closes only its page",
         true,
         true,
         [](World& w) { return w.itemsView->ReturnButton(); },
         true,
         false,
         true,
         {}},
        {"upgrades return closes only its page",
         true,
         true,
         [](World& w) { return w.upgradesView->ReturnButton(); },
         true,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh World for each case, so screens left open by one click cannot affect the next.
        World w;
        w.feature->Show();
        if (c.openItems) w.menu->ShowItems();
        if (c.openUpgrades) w.menu->ShowUpgrades();
        // Opening the screens raises events and plays sounds of its own; both records are emptied
        // so that what follows comes from the click alone.
        w.events.clear();
        w.Played();

        ASSERT_TRUE(c.button(w)->Click());
        EXPECT_EQ(w.view->IsShown(), c.main);
        EXPECT_EQ(w.itemsView->IsShown(), c.items);
        EXPECT_EQ(w.upgradesView->IsShown(), c.upgrades);
        EXPECT_EQ(w.events, c.events);
        // The click sounds also where nothing tells of the action.
        if (c.events.empty()) EXPECT_EQ(w.Played(), Strings{"TerminalClick_0"});
    }
}

TEST(Terminal, ThePlayersDeathClosesAllThreeScreens) {
    World w;
    w.feature->Show();
    w.menu->ShowItems();
    w.menu->ShowUpgrades();
    // No frame is stepped after the kill, so the screens have to close within the call itself.
    w.player->Kill();
    EXPECT_FALSE(w.view->IsShown());
    EXPECT_FALSE(w.itemsView->IsShown());
    EXPECT_FALSE(w.upgradesView->IsShown());
}

TEST(Terminal, EachItemIsBoughtOnlyWithItsFullPrice) {
    // The row and the price are member pointers, so one test body serves four goods. The last
    // three fields hold for a purchase that goes through, starting from health 50 and adrenaline
    // 1: tuna adds 40 and gives 90, a snack adds 25 and gives 75, adrenaline goes from 1 to 2, and
    // a flashlight adds one unit to the item register.
    struct Case {
        const char* item;
        ShopItemView* (TerminalItemsView::*row)() const;
        int32_t (game::ShopService::*cost)() const;
        float healthAfter;
        int32_t adrenalineAfter;
        size_t itemsAdded;
    };
    const std::vector<Case> cases = {
        {"flashlight", &TerminalItemsView::Flashlight, &game::ShopService::GetFlashlightCost, 50.0f, 1, 1},
        {"tuna", &TerminalItemsView::Tuna, &game::ShopService::GetTunaCost, 90.0f, 1, 0},
        {"snack", &TerminalItemsView::Snack, &game::ShopService::GetSnackCost, 75.0f, 1, 0},
        {"adrenaline", &TerminalItemsView::Adrenaline, &game::ShopService::GetAdrenalineCost, 50.0f, 2, 0},
    };
    for (const Case& c : cases) {
        for (const bool oneShort : {false, true}) {
            SCOPED_TRACE(std::string(c.item) + (oneShort ? ", one short" : ", exact price"));
            World w;
            // The price is read from the shop, not written in the table, so changing it in the
            // assets does not break the test.
            const int32_t price = ((*w.shop).*c.cost)();
            // With a price of 0 the "one short" run would ask for a balance of -1.
            ASSERT_GT(price, 0);
            w.SetMoney(oneShort ? price - 1 : price);
            // Change sets the value and does not add to it: the one-short branch reads back
            // exactly 50. Health below full also matters because a food row at full health is
            // greyed and its button cannot be clicked.
            w.player->GetHealth()->Change(50.0f);
            w.player->GetAdrenaline()->Change(1);
            const size_t itemsBefore = w.units->GetItems()->Count();
            w.feature->Show();
            w.menu->ShowItems();
            w.events.clear();
            w.Played();

            // shared_ptr has no operator for member pointers, hence the get().
            ASSERT_TRUE((w.itemsView.get()->*c.row)()->BuyButton()->Click());
            // Gives a spawned flashlight a frame to register before the items are counted.
            w.h.app.Step();
            if (oneShort) {
                EXPECT_EQ(w.wallet->GetAmount(), price - 1);
                EXPECT_EQ(w.player->GetHealth()->GetValue(), 50.0f);
                EXPECT_EQ(w.player->GetAdrenaline()->GetValue(), 1);
                EXPECT_EQ(w.units->GetItems()->Count(), itemsBefore);
                EXPECT_TRUE(w.alertView->IsVisible());
                // A buy button plays the sound of its outcome alone, without the TerminalClick_0
                // of the navigation buttons.
                EXPECT_EQ(w.Played(), Strings{"TerminalAlert_0"});
                EXPECT_EQ(w.events, Strings{});
            } else {
                // The balance was exactly the price, so paying it leaves 0; a check that wanted
                // more than the price would have refused the purchase.
                EXPECT_EQ(w.wallet->GetAmount(), 0);
                EXPECT_EQ(w.player->GetHealth()->GetValue(), c.healthAfter);
                EXPECT_EQ(w.player->GetAdrenaline()->GetValue(), c.adrenalineAfter);
                EXPECT_EQ(w.units->GetItems()->Count(), itemsBefore + c.itemsAdded);
                EXPECT_FALSE(w.alertView->IsVisible());
                EXPECT_EQ(w.Played(), Strings{"TerminalBuy_0"});
                EXPECT_EQ(w.events, Strings{std::string("buy ") + c.item});
            }
            EXPECT_EQ(w.h.log->Count(engine::LogLevel::Error), 0u);
        }
    }
}

TEST(Terminal, ABoughtFlashlightLandsOnTheFloorBelowTheSpawnPoint) {
    World w;
    w.SetMoney(100);
    const engine::Vector3 point = w.container->Resolve<game::TerminalSpawnView>()->Position()->GetPosition();
    // The scene has items of its own already, so the units present before the purchase are
    // remembered and the bought one is found as the one not among them.
    std::vector<const game::UnitView*> before;
    for (const auto& [unit, presenter] : w.units->GetItems()->GetPresenters()) before.push_back(unit);
    w.feature->Show();
    w.menu->ShowItems();
    ASSERT_TRUE(w.itemsView->Flashlight()->BuyButton()->Click());
    w.h.app.Step();

    const game::UnitView* bought = nullptr;
    for (const auto& [unit, presenter] : w.units->GetItems()->GetPresenters())
        if (std::find(before.begin(), before.end(), unit) == before.end()) bought = unit;
    // Still null if nothing new was registered, and the checks below dereference it.
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->data->typeId, "item_flashlight");
    const engine::Vector3 at = bought->GetTransform().GetPosition();
    EXPECT_NEAR(at.x, point.x, 1e-4f);
    EXPECT_NEAR(at.z, point.z, 1e-4f);
    // Set down on the ship's floor (its top at 0), not left in the air at the spawn point.
    EXPECT_LT(at.y, point.y - 0.5f);
    EXPECT_GE(at.y, -0.01f);
}

TEST(Terminal, AFlashlightThatCannotBeSpawnedIsNeitherPaidNorReported) {
    World w([](harness::AssetOverlay& assets) {
        // The flashlight keeps a price of 15 but names no unit to create. With 100 in the wallet
        // the price is no obstacle, so a refusal can come only from the missing item.
        assets.Write("data/ShopServiceData",
                     R"({"type": "ShopServiceData", "fields": {"flashlightItem": {"cost": 15}}})");
    });
    w.SetMoney(100);
    w.feature->Show();
    w.menu->ShowItems();
    w.events.clear();
    w.Played();
    ASSERT_TRUE(w.itemsView->Flashlight()->BuyButton()->Click());
    // The full 100 is still there, so a failed spawn costs nothing, and the player gets the same
    // alert as for too little money.
    EXPECT_EQ(w.wallet->GetAmount(), 100);
    EXPECT_TRUE(w.alertView->IsVisible());
    EXPECT_EQ(w.events, Strings{});
    EXPECT_EQ(w.Played(), Strings{"TerminalAlert_0"});
}

TEST(Terminal, FullHealthGreysBothFoodsAndASnackThatFillsHealthGreysThemAtOnce) {
    World w;
    w.SetMoney(100);
    w.feature->Show();
    w.menu->ShowItems();
    ShopItemView* tuna = w.itemsView->Tuna();
    ShopItemView* snack = w.itemsView->Snack();
    // The player starts at full health, so both foods are greyed and explain why from the first
    // showing.
    for (ShopItemView* row : {tuna, snack}) {
        EXPECT_FALSE(World::Interactable(row));
        EXPECT_TRUE(World::NoticeShown(row));
        EXPECT_EQ(row->NoticeText()->GetText(), game::Ln::Get(game::WordIDs::notice_health_full));
    }
    EXPECT_FALSE(tuna->BuyButton()->Click()) << "a greyed button cannot be pressed";
    EXPECT_EQ(w.wallet->GetAmount(), 100);

    w.player->GetHealth()->Change(80.0f);
    // The page is shown again so that the rows are judged against the lowered health.
    w.menu->ShowItems();
    for (ShopItemView* row : {tuna, snack}) {
        EXPECT_TRUE(World::Interactable(row));
        EXPECT_FALSE(World::NoticeShown(row));
    }
    ASSERT_TRUE(snack->BuyButton()->Click());
    // A snack is worth 25, as the purchase test shows with 50 becoming 75, so from 80 it is enough
    // to reach the maximum. The page is not shown again before the checks below: the purchase
    // itself has to update both rows, the tuna's too.
    EXPECT_TRUE(w.player->GetHealth()->IsMax());
    for (ShopItemView* row : {tuna, snack}) {
        EXPECT_FALSE(World::Interactable(row));
        EXPECT_TRUE(World::NoticeShown(row));
    }
}

TEST(Terminal, AdrenalineIsOnSaleOnlyWithProductionAdverts) {
    {
        // The inner block ends this World, and its harness with it, before the second one is
        // started.
        SCOPED_TRACE("outside production");
        World w([](harness::AssetOverlay& assets) {
            assets.Write("data/AdvertsServiceData",
                         R"({"type": "AdvertsServiceData", "fields": {"production": false}})");
        });
        w.player->GetAdrenaline()->Change(1);
        w.menu->ShowItems();
        EXPECT_FALSE(w.itemsView->Adrenaline()->GetGameObject().ActiveSelf());
        EXPECT_TRUE(w.itemsView->Flashlight()->GetGameObject().ActiveSelf());
    }
    SCOPED_TRACE("in production");
    World w;
    const int32_t maximum = w.player->GetAdrenaline()->GetMax();
    // Keeps maximum - 1 at 1 or more, so the player has some adrenaline and room for exactly one
    // more.
    ASSERT_GT(maximum, 1);
    w.SetMoney(1000);
    w.player->GetAdrenaline()->Change(maximum - 1);
    w.menu->ShowItems();
    ShopItemView* row = w.itemsView->Adrenaline();
    EXPECT_TRUE(row->GetGameObject().ActiveSelf());
    // On this row the notice is also a counter, so it shows while the button still works, unlike
    // the foods, whose notice goes with a greyed button. With a maximum of 3 the text reads 2,
    // then "/3" in colour.
    EXPECT_TRUE(World::NoticeShown(row));
    EXPECT_TRUE(World::Interactable(row));
    EXPECT_EQ(row->NoticeText()->GetText(),
              std::to_string(maximum - 1) + "<color=#FFF2B6>/" + std::to_string(maximum) + "</color>");
    // The last charge fills it: the notice says so and the button greys at once.
    ASSERT_TRUE(row->BuyButton()->Click());
    EXPECT_FALSE(World::Interactable(row));
    EXPECT_EQ(row->NoticeText()->GetText(),
              "Adrenaline is full: " + std::to_string(maximum) + "/" + std::to_string(maximum));
}

TEST(Terminal, ASecondAlertWhileOneShowsOnlyPlaysItsSound) {
    World w;
    w.SetMoney(0);
    // Hungry and without money: the tuna row can be pressed, and each press fails on the price and
    // raises the alert.
    w.player->GetHealth()->Change(50.0f);
    auto* runnable = w.alertView->showRunnable.Get();
    ASSERT_TRUE(runnable);
    int started = 0;
    // Counts runs of the alert's animation apart from its sound, which is how a restarted alert is
    // told from one left running.
    auto counting = runnable->Events().onStarted.Connect([&] { ++started; });
    w.menu->ShowItems();
    w.Played();

    ASSERT_TRUE(w.itemsView->Tuna()->BuyButton()->Click());
    w.h.app.StepFrames(10);
    ASSERT_TRUE(w.itemsView->Tuna()->BuyButton()->Click());
    EXPECT_EQ(w.Played(), (Strings{"TerminalAlert_0", "TerminalAlert_0"}));
    // Two sounds but one start: the second press came ten frames into the alert and left the
    // running one alone.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(w.alertView->IsVisible());

    // Once it has run its course, the next alert runs it again.
    for (int i = 0; i < 600 && w.alertView->IsVisible(); ++i) w.h.app.Step();
    ASSERT_FALSE(w.alertView->IsVisible());
    ASSERT_TRUE(w.itemsView->Tuna()->BuyButton()->Click());
    w.h.app.Step();
    EXPECT_EQ(started, 2);
}

TEST(Terminal, UpgradesRaiseOneStepAtATimeUpToTheMaximumState) {
    // Known steps replace the game's own, so the numbers below hold whatever the balancing. Oxygen
    // has two: up to 120.5 for 10, then up to 150 for 20.
    World w([](harness::AssetOverlay& assets) {
        assets.Write("data/ProgressionServiceData", R"({"type": "ProgressionServiceData", "fields": {
            "characterData": "data/PlayerCharacterControllerData",
            "oxygenProgression": [{"value": 120.5, "cost": 10}, {"value": 150, "cost": 20}],
            "staminaProgression": [{"value": 120, "cost": 50}],
            "energyProgression": [{"value": 150, "cost": 60}]}})");
    });
    const float start = w.player->GetOxygen()->GetMax();
    // The first step has to be a real raise from where the player starts.
    ASSERT_LT(start, 120.5f);
    // 29 pays the first price of 10 and leaves 19, one short of the second price of 20.
    w.SetMoney(29);
    w.feature->Show();
    w.menu->ShowUpgrades();
    game::ProgressionItemView* row = w.upgradesView->Oxygen();
    auto shows = [&](const char* level, const char* previous, const char* next, const char* cost) {
        EXPECT_EQ(row->LevelText()->GetText(), level);
        EXPECT_EQ(row->MaxPreviousText()->GetText(), previous);
        EXPECT_EQ(row->MaxNextText()->GetText(), next);
        EXPECT_EQ(row->CostText()->GetText(), cost);
    };
    // The string made by to_string lives until the end of the whole statement, so its c_str stays
    // valid during the call. The next value 120.5 is shown rounded up, as 121.
    shows("Level 1", std::to_string(engine::Mathf::CeilToInt(start)).c_str(), "121", "10$");
    w.events.clear();
    w.Played();

    // Values show as integer ceilings.
    ASSERT_TRUE(row->UpgradeButton()->Click());
    // The stat takes the exact 120.5; rounding is for the display alone.
    EXPECT_EQ(w.player->GetOxygen()->GetMax(), 120.5f);
    EXPECT_EQ(w.wallet->GetAmount(), 19);
    shows("Level 2", "121", "150", "20$");
    EXPECT_EQ(w.events, Strings{"upgrade oxygen_2"});
    EXPECT_EQ(w.Played(), Strings{"TerminalUpgrade_0"});

    // One short of the next price: the alert, and nothing changes.
    ASSERT_TRUE(row->UpgradeButton()->Click());
    EXPECT_EQ(w.player->GetOxygen()->GetMax(), 120.5f);
    EXPECT_EQ(w.wallet->GetAmount(), 19);
    EXPECT_EQ(w.Played(), Strings{"TerminalAlert_0"});
    EXPECT_EQ(w.events, Strings{"upgrade oxygen_2"});

    // The last step switches the row to its maximum state.
    w.wallet->Increment(1);
    ASSERT_TRUE(row->UpgradeButton()->Click());
    EXPECT_EQ(w.player->GetOxygen()->GetMax(), 150.0f);
    EXPECT_EQ(w.wallet->GetAmount(), 0);
    EXPECT_EQ(w.events, (Strings{"upgrade oxygen_2", "upgrade oxygen_2"}));
    EXPECT_EQ(row->LevelText()->GetText(), "Level 2");
    EXPECT_FALSE(row->ValuesContainer()->ActiveSelf());
    EXPECT_TRUE(row->MaximumContainer()->ActiveSelf());
    EXPECT_FALSE(row->CostText()->GetGameObject().ActiveSelf());
    // Click returns false for a button that cannot be pressed, so no further step can be bought.
    EXPECT_FALSE(row->UpgradeButton()->Click());

    // The other rows were left alone.
    EXPECT_EQ(w.upgradesView->Stamina()->LevelText()->GetText(), "Level 1");
    EXPECT_TRUE(w.upgradesView->Stamina()->UpgradeButton()->IsInteractable());
}

TEST(Terminal, EachPurchaseAndUpgradeSavesTheGameAndAFailedOneDoesNot) {
    World w;
    auto storage = w.container->Resolve<game::SingleStorageService>();
    ASSERT_TRUE(w.container->Resolve<game::ProgressionService>()->IsLoaded()) << "the game has started";
    std::vector<int32_t> savedWallets;
    auto saves = storage->OnStorageSavedEvent.Connect([&](const game::PersistentData& data) {
        // -1 stands for a save without a wallet amount; it matches no expected balance, so such a
        // save fails the comparison and a null pointer is not followed.
        savedWallets.push_back(data.wallet.amount ? data.wallet.amount->GetValue() : -1);
    });
    // The handler is already connected, so the exact lists below also show that setting money or
    // health, or opening pages, saves nothing.
    w.SetMoney(100);
    w.player->GetHealth()->Change(50.0f);
    w.menu->ShowItems();
    w.menu->ShowUpgrades();
    const int32_t tuna = w.shop->GetTunaCost();
    const int32_t oxygen =
        w.container->Resolve<game::ProgressionService>()->GetOxygenProgression().Progression->cost;
    // Both must be affordable from the 100, or the second click would be a refusal.
    ASSERT_LE(tuna + oxygen, 100);

    ASSERT_TRUE(w.itemsView->Tuna()->BuyButton()->Click());
    // One save for one purchase, holding the balance after payment: the price must be taken before
    // the game is saved. At a price of 30 the list would be 70 alone.
    EXPECT_EQ(savedWallets, std::vector<int32_t>{100 - tuna});
    ASSERT_TRUE(w.upgradesView->Oxygen()->UpgradeButton()->Click());
    EXPECT_EQ(savedWallets, (std::vector<int32_t>{100 - tuna, 100 - tuna - oxygen}));

    w.SetMoney(0);
    // Tuna brought health from 50 to 90, so the snack can still be pressed and it is the empty
    // wallet that refuses it.
    ASSERT_TRUE(w.itemsView->Snack()->BuyButton()->Click());
    EXPECT_EQ(savedWallets.size(), 2u);
}

}  // namespace
