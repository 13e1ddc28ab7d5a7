#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Container.h"
#include "engine/di/EntryPointDispatcher.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/services/TimeScaleService.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/scope/GameplayPresenter.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "harness/GameHarness.h"

namespace {

using engine::di::EntryPhase;
using Lines = std::vector<std::string>;

// What the scope's build callback makes, in its order.
const Lines kEagerResolves = {
    "UIPlayerDamagePresenter",
    "UIPlayerAlertsPresenter",
    "IPlayerDeadPresenter",
    "UIPlayerInventoryPresenter",
    "UIPlayerStatsPresenter",
    "UIPlayerInputPresenter",
    "UIWalletPresenter",
    "UIRegressionPresenter",
    "SinglePlayerSettingsPresenter",
    "ScannerFeature",
    "InteractionFeature",
    "IMarketFeature",
    "DropFeature",
    "TerminalFeature",
    "OxygenatedZoneSystem",
    "ReactionsSystem",
    "MissionSystem",
    "DamageSystem",
    "GameAnalyticsService",
    "FiredFeature",
    "SingleGameOverService",
    "SingleGameFlowService",
    "ReviewService",
    "GameplayPresenter",
    "WeatherPauseSystem",
};

// The scope's entry points by phase, each in its running order; phases not listed have none.
const std::map<EntryPhase, Lines> kPhases = {
    {EntryPhase::Start, {"GameSettingsService", "KPlayer"}},
    {EntryPhase::Tick,
     {"SelectionService", "StationFeature", "OxygenSystem", "StaminaSystem", "EnergySystem", "WeatherSystem",
      "AISystem", "LootSystem"}},
    {EntryPhase::PostTick, {"KPlayer"}},
    {EntryPhase::PostLateTick, {"LifecycleSystem"}},
};

// The game scene as the program loads it, over the real assets, with a loading bar of known length.
class GameplayScopeTest : public ::testing::Test {
protected:
    GameplayScopeTest() {
        auto& assets = engine::AssetDatabase::Current();
        assets.SetSimulatedLoadFrames(3);
        assets.SetSimulatedActivationFrames(2);
        h.StartRoot();
    }

    game::GameplayLifetimeScope& LoadGame() {
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        auto* scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        if (!scope || !scope->IsBuilt()) throw std::runtime_error("the game scope was not built");
        return *scope;
    }

    // Steps until no loading screen is left, at most `maxFrames` frames.
    void FinishLoad(int maxFrames = 30) {
        for (int i = 0; i < maxFrames && engine::FindObjectOfType<game::SceneLoaderView>(true); ++i)
            h.app.Step();
    }

    static std::set<std::string> Made(const engine::di::Container& container) {
        std::set<std::string> made;
        for (const auto& record : container.CreationOrder()) made.insert(record.typeName);
        return made;
    }

    harness::GameHarness h;
};

TEST_F(GameplayScopeTest, TheBuildCallbackMakesItsObjectsInOrderBeforeTheEntryPoints) {
    auto& scope = LoadGame();
    const auto& container = *scope.GetContainer();
    const auto& records = container.CreationOrder();
    const std::set<std::string> made = Made(container);
    for (const char* name :
         {"UIWalletPresenter", "ScannerFeature", "OxygenatedZoneSystem", "ReactionsSystem", "DamageSystem",
          "FiredFeature", "ReviewService", "GameplayPresenter", "WeatherPauseSystem", "SinglePlayerFacade",
          "MainCameraPresenter", "KPlayer", "OxygenSystem", "StaminaSystem", "EnergySystem", "WeatherSystem",
          "LifecycleSystem"})
        EXPECT_TRUE(made.count(name)) << name;

    // Asked for from outside any construction, the callback's objects come in its order; one
    // made earlier as another's dependency is not asked for again. The scene's units are injected
    // first, and what their injection needs comes before the list (the monsters' factory needs the
    // damage system); the list starts with the damage presenter.
    std::vector<size_t> order;
    size_t lastEager = 0;
    size_t listStart = 0;
    while (listStart < records.size() &&
           !(records[listStart].depth == 0 && records[listStart].typeName == kEagerResolves.front()))
        ++listStart;
    ASSERT_LT(listStart, records.size());
    for (size_t i = listStart; i < records.size(); ++i) {
        if (records[i].depth != 0) continue;
        const auto at = std::find(kEagerResolves.begin(), kEagerResolves.end(), records[i].typeName);
        if (at == kEagerResolves.end()) continue;
        order.push_back(static_cast<size_t>(at - kEagerResolves.begin()));
        lastEager = i;
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end()) << "each is asked for once";

    // Entry points the callback did not need are made after it.
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_TRUE(records[i].typeName != "MainCameraPresenter" || i > lastEager) << records[i].typeName;
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(GameplayScopeTest, EntryPointsRunInTheirPhasesInTableOrder) {
    auto& scope = LoadGame();
    const auto& container = *scope.GetContainer();
    const std::set<std::string> made = Made(container);
    for (size_t p = 0; p < static_cast<size_t>(EntryPhase::Count); ++p) {
        const auto phase = static_cast<EntryPhase>(p);
        Lines expected;
        if (auto it = kPhases.find(phase); it != kPhases.end())
            std::copy_if(it->second.begin(), it->second.end(), std::back_inserter(expected),
                         [&](const std::string& name) { return made.count(name) > 0; });
        EXPECT_EQ(container.EntryPointNames(phase), expected) << engine::di::ToString(phase);
    }
}

TEST_F(GameplayScopeTest, UnitsPlacedInTheSceneAreInjectedAndRegisterOnTheirFirstFrame) {
    auto& scope = LoadGame();
    auto units = scope.GetContainer()->Resolve<game::UnitService>();
    EXPECT_EQ(units->GetInteractables()->Count(), 0u) << "a unit registers at its first frame";
    // The body was injected with the scope's character factory: it has its character already.
    ASSERT_TRUE(scope.playerView);
    EXPECT_TRUE(scope.playerView->HasPlayerCharacter());
    h.app.Step();
    EXPECT_EQ(units->GetPlayers()->Count(), 1u);
    // Six doors, the two sides of the entrance, the market's sell point, the station's two
    // buttons, the terminal and the two chargers (template instances); the ship's air is a zone,
    // which has no register. The loot is the
    // loot system's: spawned on the first frame of the game, it registers on its own first frame,
    // the next one.
    EXPECT_EQ(units->GetInteractables()->Count(), 14u);
    EXPECT_EQ(units->GetItems()->Count(), 0u);
    h.app.Step();
    EXPECT_GT(units->GetItems()->Count(), 0u);
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(GameplayScopeTest, TheGameSceneStartsAtNormalSpeedWithPausingAllowed) {
    auto timeScale = h.Resolve<game::TimeScaleService>();
    timeScale->SetSkipScale(true);
    engine::Time::SetTimeScale(0.0f);
    LoadGame();
    EXPECT_FALSE(timeScale->IsSkippingScale());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameplayScopeTest, RestartRaisesItsEventBeforeTheLoadBegins) {
    auto& scope = LoadGame();
    auto presenter = scope.GetContainer()->Resolve<game::GameplayPresenter>();
    auto scenes = h.Resolve<game::SceneService>();
    Lines journal;
    auto restart = presenter->OnRestartEvent.Connect(
        [&] { journal.push_back(scenes->CurrentScope() ? "restart during a load" : "restart"); });
    presenter->Restart();
    ASSERT_NE(scenes->CurrentScope(), nullptr) << "the load's first step runs inside the call";
    journal.push_back("load");
    EXPECT_EQ(journal, (Lines{"restart", "load"}));
    EXPECT_EQ(scenes->CurrentScope()->GetParentScope(), &scope);
}

TEST_F(GameplayScopeTest, QuitRestoresNormalTimeBeforeLoadingTheMenu) {
    auto& scope = LoadGame();
    auto timeScale = h.Resolve<game::TimeScaleService>();
    auto scenes = h.Resolve<game::SceneService>();
    timeScale->Pause();
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    Lines journal;
    auto play = timeScale->OnPlayEvent.Connect([&] {
        journal.push_back(engine::Time::TimeScale() == 1.0f && !scenes->CurrentScope() ? "play"
                                                                                       : "late play");
    });
    scope.GetContainer()->Resolve<game::GameplayPresenter>()->Quit();
    ASSERT_NE(scenes->CurrentScope(), nullptr);
    journal.push_back("load");
    EXPECT_EQ(journal, (Lines{"play", "load"}));
    EXPECT_EQ(scenes->CurrentScope()->GetParentScope(), &scope);

    FinishLoad();
    EXPECT_EQ(h.ActiveSceneName(), "Menu");
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

// The loading screen is a child of the game scope, whose scene the load replaces (disposing that
// scope): the screen must keep working through the replacement and be gone once it is over.
TEST_F(GameplayScopeTest, TheLoadingScreenOutlivesTheGameSceneItWasOpenedFrom) {
    auto& first = LoadGame();
    const engine::Ref<game::GameplayLifetimeScope> old(first);
    auto scenes = h.Resolve<game::SceneService>();
    first.GetContainer()->Resolve<game::GameplayPresenter>()->Restart();
    const engine::Ref<game::SceneLoaderLifetimeScope> loader(scenes->CurrentScope());
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->GetParentScope(), &first);

    std::vector<float> bar;
    for (int i = 0; i < 30 && old; ++i) {
        h.app.Step();
        if (!loader) break;
        EXPECT_TRUE(loader->IsBuilt()) << "frame " << i;
        bar.push_back(loader->sceneLoaderView->progressSlider->GetValue());
    }
    EXPECT_FALSE(old) << "the game scene was replaced";
    EXPECT_FALSE(loader) << "the finished load took its screen away";
    EXPECT_EQ(bar.size(), 4u) << "three load frames, then the activation";
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(scenes->CurrentScope(), nullptr);
    EXPECT_TRUE(scenes->PreviousSceneOperation().IsValid());

    auto* second = engine::FindObjectOfType<game::GameplayLifetimeScope>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsBuilt());
    EXPECT_EQ(h.ActiveSceneName(), "Game");
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace

TEST_F(GameplayScopeTest, TheShopAndTheUpgradesReadTheScenesData) {
    auto& scope = LoadGame();
    h.app.Step();
    auto shop = scope.GetContainer()->Resolve<game::ShopService>();
    auto progression = scope.GetContainer()->Resolve<game::ProgressionService>();
    EXPECT_GT(shop->GetTunaCost(), 0);
    // A fresh crew at the default maxima with no money has the lowest reach.
    EXPECT_EQ(progression->GetSkill(), 0.0f);
    EXPECT_TRUE(progression->GetOxygenProgression().Progression.has_value());
    // The flow started a new game as soon as the player's body was there.
    EXPECT_TRUE(progression->IsLoaded());
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

// The loot the level spawned at the start, carried onto the ship and sold there: the wallet
// takes the whole worth, the mission the loot's, and the items are gone.
TEST_F(GameplayScopeTest, LootCarriedToTheMarketIsSoldForTheMission) {
    auto& scope = LoadGame();
    const auto& container = scope.GetContainer();
    h.app.StepFrames(3);
    auto units = container->Resolve<game::UnitService>();
    auto loot = container->Resolve<game::LootSystem>();
    // Shared, so that the views can still be asked about once the sale has destroyed them.
    std::vector<std::shared_ptr<game::UnitView>> spawned;
    for (const auto& [view, presenter] : units->GetItems()->GetPresenters())
        if (loot->IsLoot(*view)) {
            auto* unit = const_cast<game::UnitView*>(view);
            spawned.emplace_back(unit->shared_from_this(), unit);
        }
    ASSERT_GE(spawned.size(), 2u) << "the first check fills the dungeon";

    auto database = container->Resolve<game::DatabaseService>();
    // The two cheapest: a sale that meets the quota would start the next one from no profit.
    std::sort(spawned.begin(), spawned.end(), [&](const auto& a, const auto& b) {
        return database->GetInventoryItem(*a).Value() < database->GetInventoryItem(*b).Value();
    });
    int32_t worth = 0;
    for (size_t i = 0; i < 2; ++i) {
        spawned[i]->GetTransform().SetPosition({3.5f + static_cast<float>(i), 0.3f, 2.0f});
        worth += database->GetInventoryItem(*spawned[i]).Value();
    }
    h.app.StepFrames(3);
    auto wallet = container->Resolve<game::IWalletService>();
    auto mission = container->Resolve<game::MissionSystem>();
    const int32_t money = wallet->GetAmount();
    const int32_t profit = mission->GetModel().profit;
    ASSERT_LT(profit + worth, mission->GetModel().quota);
    EXPECT_EQ(container->Resolve<game::GameService>()->GetCost()->GetValue(), worth);

    container->Resolve<game::IMarketFeature>()->Sell();
    EXPECT_EQ(wallet->GetAmount(), money + worth);
    EXPECT_EQ(mission->GetModel().profit, profit + worth);
    h.app.Step();
    for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(units->GetItems()->ContainsPresenter(spawned[i].get()));
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}
