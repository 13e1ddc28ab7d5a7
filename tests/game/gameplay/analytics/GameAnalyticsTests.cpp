/*
 * These tests play short pieces of the real game scene and compare the analytics lines they write,
 * word for word, with the expected ones. World starts the game, switches collecting on and keeps a
 * mark into the SDK's growing list of lines. Helpers bring about a situation, some of them
 * dropping the lines it caused, and Logged returns the events since the mark and moves it forward.
 * A case therefore lists just the lines its own action should write.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Container.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/Analytics.h"
#include "engine/time/Time.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/analytics/AnalyticsService.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitData.h"
#include "game/gameplay/analytics/GameAnalyticsService.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/terminal/TerminalFeature.h"
#include "game/gameplay/terminal/TerminalViews.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "harness/GameHarness.h"

namespace {

using Lines = std::vector<std::string>;

// The game scene over the real assets, two frames in, with analytics collecting: what the game
// logs from here on lands in the analytics stand-in's lines.
struct World {
    // The order matters: the scene must be loaded before its scope can be found, and the
    // dependency checks are waited for before collecting is switched on. Failed steps throw, since
    // a constructor can't use the ASSERT macros.
    World() {
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        auto* scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        if (!scope || !scope->IsBuilt()) throw std::runtime_error("the game scope was not built");
        container = scope->GetContainer();
        h.app.StepFrames(2);
        engine::sdk::AnalyticsSdk::Of(h.app).WaitForDependencyChecks();
        h.Resolve<game::AnalyticsService>()->SetState(true);
        player = container->Resolve<game::IPlayerFacade>()->GetPlayerPresenter();
        if (!player) throw std::runtime_error("no local player");
        // Taken last, so lines written during start-up are not counted as a test's own.
        mark = Sdk().Lines().size();
    }

    engine::sdk::AnalyticsSdk& Sdk() { return engine::sdk::AnalyticsSdk::Of(h.app); }

    // The event lines written since the last call; an advert's impression, whose values are
    // the advert stand-in's, by its name alone.
    Lines Logged() {
        const Lines all = Sdk().Lines();
        Lines events;
        for (size_t i = mark; i < all.size(); ++i) {
            // A search from position 0 backwards is a prefix test. The advert check comes first
            // because its lines also match the general event prefix below.
            if (all[i].rfind(R"({"event":"ad_impression")", 0) == 0)
                events.push_back("ad_impression");
            else if (all[i].rfind(R"({"event")", 0) == 0)
                events.push_back(all[i]);
        }
        // The mark passes the lines that are not events too, so the next call starts at fresh
        // ones.
        mark = all.size();
        return events;
    }

    // Steps until `lines` more event lines have been written (at most a minute of play).
    void StepUntilLines(size_t lines) {
        for (int frame = 0; frame < 3600; ++frame) {
            const Lines all = Sdk().Lines();
            size_t events = 0;
            for (size_t i = mark; i < all.size(); ++i) events += all[i].rfind(R"({"event")", 0) == 0;
            if (events >= lines) return;
            h.app.Step();
        }
    }

    void StepSeconds(float seconds) {
        const float end = engine::Time::GameTime() + seconds;
        // The end is measured in game time; the frame cap stops the loop if that time does not
        // advance.
        for (int frame = 0; frame < 100000 && engine::Time::GameTime() < end; ++frame) h.app.Step();
    }

    // The player out of the ship's air, breathing from the tank, past the offers' first cooldown,
    // and then short of oxygen: the oxygen offer comes up.
    void RunLowOnOxygen() {
        // Zones that supply oxygen are switched off, so the player has to breathe from the tank.
        // The data reference is tested first because some views may have none.
        for (game::UnitView* unit : engine::FindObjectsOfType<game::UnitView>())
            if (unit->data.Get() &&
                unit->GetUnitData().Subcategory() == game::SubcategoryFlag::ZoneOxygenated)
                unit->GetGameObject().SetActive(false);
        StepSeconds(21.0f);
        // A failed ASSERT leaves this helper but not the test case that called it.
        ASSERT_TRUE(player->IsUsingOxygen());
        // Drops what the waiting wrote, so the offer is the first line a case sees.
        Logged();
        player->GetOxygen()->Change(10.0f);
    }

    // The local player dies with these lives and adrenaline left.
    void Die(int32_t lives, int32_t adrenaline) {
        game::ContainerExtensions::GetLives(player->Model->stats)->Change(lives);
        player->GetAdrenaline()->Change(adrenaline);
        player->Kill();
    }

    template <class View>
    std::shared_ptr<View> Get() {
        return container->Resolve<View>();
    }

    // Emptied by its own balance first, so the result is the amount whatever the wallet held: from
    // 250, asking for 1000 gives 250 - 250 + 1000.
    void SetMoney(int32_t amount) {
        auto wallet = container->Resolve<game::IWalletService>();
        wallet->Decrement(wallet->GetAmount());
        wallet->Increment(amount);
    }

    void OpenItems() {
        container->Resolve<game::TerminalFeature>()->Show();
        container->Resolve<game::TerminalPresenter>()->ShowItems();
        // Opening the terminal and its page writes two show lines; they are dropped here so that a
        // purchase case lists the purchase alone.
        Logged();
    }

    // A unit of the catalogue's kind `unit` set down in the market zone.
    void PutInMarket(const char* unit, const engine::Vector3& at) {
        auto data = engine::AssetDatabase::Current().LoadDataAsset<game::UnitData>(unit);
        // A unit that can't be created stops the test here, before it could show up as a puzzling
        // wrong total.
        if (!container->Resolve<game::ISpawnService>()->Instantiate(*data, at, engine::Quaternion{}))
            throw std::runtime_error(std::string("no template for ") + unit);
    }

    // Declared first and so destroyed last, after the container and the player have been let go.
    harness::GameHarness h;
    std::shared_ptr<engine::di::Container> container;
    std::shared_ptr<game::PlayerPresenter> player;
    size_t mark = 0;
};

// Builds the exact text of an event with a title and an action, in that order. The values are
// inserted without escaping, so they must not contain quotes or backslashes.
std::string Titled(const std::string& event, const std::string& title, const std::string& action) {
    return R"({"event":")" + event + R"(","params":[{"name":"title","type":"string","value":")" + title +
           R"("},{"name":"action","type":"string","value":")" + action + R"("}]})";
}

std::string Player(const std::string& action) {
    return R"({"event":"player","params":[{"name":"action","type":"string","value":")" + action + R"("}]})";
}

// Each source event of a game against the lines it writes: name, parameter names, types and
// values, in order.
TEST(GameAnalytics, EverySourceEventWritesItsLine) {
    // A case is an action on a fresh world and the lines it must leave behind; an empty list means
    // that nothing may be logged.
    struct Case {
        const char* name;
        std::function<void(World&)> act;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"the terminal opens, then its two pages",
         [](World& w) {
             w.container->Resolve<game::TerminalFeature>()->Show();
             auto menu = w.container->Resolve<game::TerminalPresenter>();
             menu->ShowItems();
             menu->ShowUpgrades();
         },
         {Titled("terminal", "main", "show"), Titled("terminal", "items", "show"),
          Titled("terminal", "upgrades", "show")}},
        {"tuna bought",
         [](World& w) {
             // Exactly the price, the smallest amount that still buys it.
             w.SetMoney(w.container->Resolve<game::ShopService>()->GetTunaCost());
             w.player->GetHealth()->Change(50.0f);  // tuna is for a player who is hurt
             w.OpenItems();
             w.container->Resolve<game::TerminalItemsView>()->Tuna()->BuyButton()->Click();
             w.h.app.Step();
         },
         {Titled("terminal", "tuna", "buy")}},
        {"a purchase refused: nothing",
         [](World& w) {
             // One short of the price. The player is hurt here as well, so the missing money is
             // what refuses the sale.
             w.SetMoney(w.container->Resolve<game::ShopService>()->GetTunaCost() - 1);
             w.player->GetHealth()->Change(50.0f);
             w.OpenItems();
             w.container->Resolve<game::TerminalItemsView>()->Tuna()->BuyButton()->Click();
             w.h.app.Step();
         },
         {}},
        {"an oxygen upgrade",
         [](World& w) {
             w.SetMoney(1000);
             w.container->Resolve<game::TerminalFeature>()->Show();
             w.container->Resolve<game::TerminalPresenter>()->ShowUpgrades();
             // Drops the lines for opening the terminal and its upgrades page.
             w.Logged();
             // No frame is stepped afterwards: the line has to be written during the click.
             w.container->Resolve<game::TerminalUpgradesView>()->Oxygen()->UpgradeButton()->Click();
         },
         {Titled("terminal", "oxygen_2", "upgrade")}},
        {"an oxygen offer shown, then paid with a rewarded advert",
         [](World& w) {
             w.RunLowOnOxygen();
             // Waits for the offer to be shown before its button is clicked.
             w.StepUntilLines(1);
             w.Get<game::UIPlayerAlertsView>()->chargeOxygenButton->Click();
             // Three in total, not three more: the show line still lies after the mark, followed
             // by the advert and the acceptance.
             w.StepUntilLines(3);
         },
         {Titled("alert", "oxygen", "show"), "ad_impression", Titled("alert", "oxygen", "accepted")}},
        {"an oxygen offer that runs out",
         [](World& w) {
             w.RunLowOnOxygen();
             // The offer is left unanswered for long enough to expire.
             w.StepSeconds(11.0f);
         },
         {Titled("alert", "oxygen", "show"), Titled("alert", "oxygen", "expired")}},
        {"a death, then a respawn after the interstitial",
         [](World& w) {
             w.Die(2, 0);
             w.Get<game::UIPlayerDeadView>()->RespawnButton()->Click();
             // The line for the death is already there and counts as the first of the three.
             w.StepUntilLines(3);
         },
         {Player("dead"), "ad_impression", Player("use_life")}},
        {"a death, then game over after the interstitial",
         [](World& w) {
             w.Die(0, 0);
             w.Get<game::UIPlayerDeadView>()->GameOverButton()->Click();
             w.StepUntilLines(3);
         },
         {Player("dead"), "ad_impression", Player("defeat")}},
        {"three items worth 120 sold",
         [](World& w) {
             // 10 + 30 + 80, set down in the zone round (4, 0.6, 2).
             w.PutInMarket("data/units/Flashlight", {3.5f, 0.5f, 2.0f});
             w.PutInMarket("data/units/GearBox", {4.0f, 0.5f, 2.0f});
             w.PutInMarket("data/units/GoldWatch", {4.5f, 0.5f, 2.0f});
             // Gives the zone some frames to take in the three items before the total is read.
             w.h.app.StepFrames(3);
             // Checking the total first separates a wrong valuation from a wrong log line.
             ASSERT_EQ(w.container->Resolve<game::GameService>()->GetCost()->GetValue(), 120);
             w.container->Resolve<game::IMarketFeature>()->Sell();
         },
         {R"({"event":"sell","params":[{"name":"action","type":"string","value":"sell"},)"
          R"({"name":"count","type":"int64","value":3},{"name":"value_int","type":"int64","value":120}]})"}},
        {"a sale from an empty zone: nothing",
         [](World& w) { w.container->Resolve<game::IMarketFeature>()->Sell(); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, so money, health and offer cooldowns do not carry
        // over.
        World w;
        c.act(w);
        EXPECT_EQ(w.Logged(), c.lines);
        // An action may write the right lines and still log an error on the way, which also fails
        // the case.
        EXPECT_EQ(w.h.log->Count(engine::LogLevel::Error), 0u);
    }
}

// Disposed with its scope: what the next game scene's sources raise is logged once, by the new
// scope's service.
TEST(GameAnalytics, AReloadedSceneLogsEachEventOnce) {
    World w;
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
    // The container held by the world belongs to the first scene, so the new scope is looked up
    // again.
    auto* scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
    ASSERT_TRUE(scope && scope->IsBuilt());
    w.h.app.StepFrames(2);
    // Drops whatever the reload itself wrote.
    w.Logged();
    scope->GetContainer()->Resolve<game::TerminalFeature>()->Show();
    EXPECT_EQ(w.Logged(), Lines{Titled("terminal", "main", "show")});
}

}  // namespace
