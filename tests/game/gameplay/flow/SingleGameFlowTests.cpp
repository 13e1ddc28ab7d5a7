#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "engine/storage/Base64.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/time/Time.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/review/CalendarService.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/TimeScaleService.h"
#include "game/core/settings/SettingsService.h"
#include "game/core/settings/SettingsView.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/fired/FiredFeature.h"
#include "game/gameplay/flow/PersistentDataJson.h"
#include "game/gameplay/flow/SingleGameFlowService.h"
#include "game/gameplay/flow/SingleGameOverService.h"
#include "game/gameplay/flow/SinglePlayerSettingsPresenter.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/terminal/TerminalItemsPresenter.h"
#include "game/gameplay/terminal/TerminalUpgradesPresenter.h"
#include "game/gameplay/wallet/WalletService.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using game::MissionModel;
using game::PersistentData;
using game::PersistentDataJson;
using game::SingleStorageService;
using gameplay_test::Share;

class NoSpawner final : public game::ITerminalSpawner {
public:
    bool CanSpawnFlashlight() const override { return false; }
    void SpawnFlashlight() override {}
};

class NoMarket final : public game::IMarketFeature {
public:
    engine::Event<game::MarketPresenter&, int, int>& OnSoldEvent() override { return sold; }
    engine::Event<int>& OnProfitIncrementEvent() override { return profit; }
    engine::Event<const engine::Vector3&>& OnSellReactionEvent() override { return reaction; }
    void Sell() override {}
    engine::Event<game::MarketPresenter&, int, int> sold;
    engine::Event<int> profit;
    engine::Event<const engine::Vector3&> reaction;
};

// The single-player game's services over the root scope (scene loading, time scale, settings)
// with bare views, a local player unit, and the facade driven by the test. The flow service is
// made by Start, so a test decides what is stored and whether the player exists first.
struct Flow {
    Flow() {
        h.StartRoot();
        engine::SceneManager::Current().CreateScene("Level");
        units = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            std::make_shared<game::PlayerStatsData>());
        game = gameplay_test::MakeGameService(100.0f, 6.0f, 24.0f);
        wallet = std::make_shared<game::WalletService>(game);
        energy = std::make_shared<game::EnergyService>(game);

        auto& runner =
            harness::ObjectBuilder("Routines").With<game::CoroutineView>().Activate<game::CoroutineView>();
        auto coroutines = std::make_shared<game::CoroutinesService>(Share(runner));
        auto& firedView = harness::ObjectBuilder("Fired").With<game::FiredView>().Activate<game::FiredView>();
        fired = std::make_shared<game::FiredFeature>(
            Share(firedView), std::make_shared<game::FiredFeatureData>(), units, coroutines);

        weatherData->timeInitial = 6.0f;
        weatherData->timeSpeed = 1.0f;
        auto& timeView = harness::ObjectBuilder("Time").With<game::UITimeView>().Activate<game::UITimeView>();
        auto& weatherView =
            harness::ObjectBuilder("Weather").With<game::WeatherView>().Activate<game::WeatherView>();
        auto& lighting =
            harness::ObjectBuilder("Lighting").With<game::LightingView>().Activate<game::LightingView>();
        auto& sounds = harness::ObjectBuilder("Sounds")
                           .With<game::BackgroundSoundView>()
                           .Activate<game::BackgroundSoundView>();
        auto& camera =
            harness::ObjectBuilder("Camera").With<game::MainCameraView>().Activate<game::MainCameraView>();
        weather = std::make_shared<game::WeatherSystem>(
            player, Share(weatherView), Share(lighting), Share(sounds),
            std::make_shared<game::UITimePresenter>(Share(timeView)), Share(camera), weatherData,
            h.Resolve<game::SettingsService>());

        missionData->quotas = {{100, 3}, {200, 4}};
        auto& banners = harness::ObjectBuilder("Banners")
                            .With<game::UIMissionSystemView>()
                            .Activate<game::UIMissionSystemView>();
        auto& board = harness::ObjectBuilder("Board")
                          .With<game::MissionSystemView>()
                          .Activate<game::MissionSystemView>();
        auto missionPresenter = std::make_shared<game::MissionPresenter>(
            game, player, Share(board), Share(banners), std::make_shared<game::ReactionsService>(nullptr),
            missionData, coroutines);
        mission =
            std::make_shared<game::MissionSystem>(game, missionPresenter, missionData, market, weather,
                                                  std::make_shared<game::CalendarService>(), player, fired);
        starts = mission->OnMissionDayStateEvent.Connect([this](game::MissionDayStateEvent) { ++dayStates; });

        scenes = h.Resolve<game::SceneService>();
        timeScale = h.Resolve<game::TimeScaleService>();
        gameplay = std::make_shared<game::GameplayPresenter>(nullptr, scenes, timeScale);
        storage = std::make_shared<SingleStorageService>();

        // One upgrade above the default oxygen, so that a defeat has a level to take away.
        auto progressionData = std::make_shared<game::ProgressionServiceData>();
        progressionData->characterData.asset = std::make_shared<game::CharacterControllerData>();
        progressionData->oxygenProgression = {{100.0f, 0}, {120.0f, 50}};
        progression = std::make_shared<game::ProgressionService>(
            progressionData, player, units, energy, wallet, std::make_shared<game::OxygenSystemData>(),
            std::make_shared<game::StaminaSystemData>(), std::make_shared<game::PlayerStatsData>());

        // The terminal's pages, bare: only their events matter here.
        auto reactions = std::make_shared<game::ReactionsService>(nullptr);
        auto terminalData = std::make_shared<game::TerminalFeatureData>();
        auto& alertView = harness::ObjectBuilder("Alert")
                              .With<game::TerminalAlertView>()
                              .Activate<game::TerminalAlertView>();
        auto alert =
            std::make_shared<game::TerminalAlertPresenter>(Share(alertView), terminalData, reactions);
        auto& itemsView = harness::ObjectBuilder("Items")
                              .With<game::TerminalItemsView>()
                              .Activate<game::TerminalItemsView>();
        terminalItems = std::make_shared<game::TerminalItemsPresenter>(
            Share(itemsView), reactions, terminalData, alert, std::make_shared<NoSpawner>(),
            h.Resolve<game::AdvertsService>(),
            std::make_shared<game::ShopService>(std::make_shared<game::ShopServiceData>(), player, wallet));
        auto& upgradesView = harness::ObjectBuilder("Upgrades")
                                 .With<game::TerminalUpgradesView>()
                                 .Activate<game::TerminalUpgradesView>();
        terminalUpgrades = std::make_shared<game::TerminalUpgradesPresenter>(
            Share(upgradesView), alert, terminalData, reactions, progression);
    }

    ~Flow() {
        for (const auto& disposable : std::vector<std::shared_ptr<engine::IDisposable>>{
                 settingsQuit, gameOver, flow, mission, weather, fired, terminalItems, terminalUpgrades})
            if (disposable) disposable->Dispose();
    }

    engine::storage::IKeyValueStore& Store() {
        return h.app.Module<engine::storage::DeviceStorage>().Store();
    }
    void StoreRecord(const std::string& json) {
        Store().SetString(SingleStorageService::Storage, engine::storage::Base64Encode(json));
    }
    bool Stored() { return Store().HasKey(SingleStorageService::Storage); }
    PersistentData StoredRecord() {
        std::string json;
        EXPECT_TRUE(engine::storage::Base64Decode(Store().GetString(SingleStorageService::Storage), json));
        return PersistentDataJson::Read(json);
    }

    void Start() {
        flow = std::make_shared<game::SingleGameFlowService>(player, energy, mission, wallet, terminalItems,
                                                             terminalUpgrades, weather, progression, gameplay,
                                                             storage);
    }

    // The local player's unit registers and the facade tells of its presenter.
    void PlayerArrives() {
        game::UnitView& unit = engine::GameObject::Create("Player").AddComponent<game::UnitView>();
        auto data = std::make_shared<game::UnitData>();
        data->typeId = "player";
        data->category = game::CategoryFlag::Player;
        unit.data.asset = data;
        unit.Construct(units);
        h.app.Step();
        player->presenter = units->GetPlayers()->GetPresenter(unit);
        player->playerPresenterInitialized.Raise(player->presenter);
    }

    bool Started() const { return weather->IsInitialized(); }

    harness::GameHarness h;
    std::shared_ptr<gameplay_test::FakePlayerFacade> player =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<NoMarket> market = std::make_shared<NoMarket>();
    std::shared_ptr<game::UnitService> units;
    std::shared_ptr<game::GameService> game;
    std::shared_ptr<game::WalletService> wallet;
    std::shared_ptr<game::EnergyService> energy;
    std::shared_ptr<game::FiredFeature> fired;
    std::shared_ptr<game::WeatherSystemData> weatherData = std::make_shared<game::WeatherSystemData>();
    std::shared_ptr<game::WeatherSystem> weather;
    std::shared_ptr<game::MissionSystemData> missionData = std::make_shared<game::MissionSystemData>();
    std::shared_ptr<game::MissionSystem> mission;
    std::shared_ptr<game::SceneService> scenes;
    std::shared_ptr<game::TimeScaleService> timeScale;
    std::shared_ptr<game::GameplayPresenter> gameplay;
    std::shared_ptr<SingleStorageService> storage;
    std::shared_ptr<game::ProgressionService> progression;
    std::shared_ptr<game::TerminalItemsPresenter> terminalItems;
    std::shared_ptr<game::TerminalUpgradesPresenter> terminalUpgrades;
    std::shared_ptr<game::SingleGameFlowService> flow;
    std::shared_ptr<game::SingleGameOverService> gameOver;
    std::shared_ptr<game::SinglePlayerSettingsPresenter> settingsQuit;
    int dayStates = 0;
    engine::Subscription starts;
};

// A game on day 3 at 20:00 with money, a larger energy capacity and a hurt player.
const std::string kSaved =
    R"({"time":20.0,)"
    R"("player":{"runtimeId":1,"typeId":"player","unitId":null,"stats":{)"
    R"("floatValues":{"m_Keys":["health"],"m_Values":[{"id":1,"name":"health","max":100.0,"min":0.0,"value":40.0}]},)"
    R"("intValues":{"m_Keys":["lives"],"m_Values":[{"id":2,"name":"lives","max":3,"min":0,"value":1}]},)"
    R"("boolValues":{"m_Keys":[],"m_Values":[]}}},)"
    R"("energy":{"amount":{"id":3,"name":"energy","max":150.0,"min":0.0,"value":0.0}},)"
    R"("wallet":{"amount":{"id":4,"name":"wallet","max":2147483647,"min":0,"value":340}},)"
    R"("mission":{"day":3,"left":2,"profit":40,"quota":200,"survivalRecord":5,"isFired":false,"isComplete":false}})";

// The game starts once the later of the load answer and the local player is there, exactly
// once, whichever comes first; a continued game takes the stored values, a new one day 1.
TEST(SingleGameFlowService, StartsOnceWhicheverOfTheLoadAndThePlayerComesLast) {
    struct Case {
        const char* what;
        bool stored;
        bool playerFirst;
    };
    for (const Case& c :
         {Case{"new, load first", false, false}, Case{"new, player first", false, true},
          Case{"continued, load first", true, false}, Case{"continued, player first", true, true}}) {
        SCOPED_TRACE(c.what);
        Flow f;
        if (c.stored) f.StoreRecord(kSaved);
        if (c.playerFirst) f.PlayerArrives();
        f.Start();
        if (!c.playerFirst) {
            EXPECT_FALSE(f.Started());
            EXPECT_FALSE(f.progression->IsLoaded());
            f.PlayerArrives();
        }
        EXPECT_TRUE(f.Started());
        // The loot spawner may run from now on.
        EXPECT_TRUE(f.progression->IsLoaded());
        EXPECT_EQ(f.dayStates, 1);
        // A later presenter (a respawned unit) starts nothing again.
        f.player->playerPresenterInitialized.Raise(f.player->presenter);
        EXPECT_EQ(f.dayStates, 1);

        if (c.stored) {
            EXPECT_EQ(f.mission->GetModel(), (MissionModel{3, 2, 40, 200, 5, false, false}));
            EXPECT_FLOAT_EQ(f.weather->GetTime(), 20.0f);
            EXPECT_EQ(f.wallet->GetAmount(), 340);
            EXPECT_FLOAT_EQ(f.energy->GetEnergy().GetMax(), 150.0f);
            EXPECT_FLOAT_EQ(f.player->presenter->GetHealth()->value, 40.0f);
        } else {
            EXPECT_EQ(f.mission->GetModel(), (MissionModel{1, 3, 0, 100, 0, false, false}));
            EXPECT_FLOAT_EQ(f.weather->GetTime(), 6.0f);
            EXPECT_EQ(f.wallet->GetAmount(), 0);
            // Nothing is written until the first save trigger.
            EXPECT_FALSE(f.Stored());
        }
    }
}

TEST(SingleGameFlowService, SavesAskedForBeforeTheStartWriteNothing) {
    Flow f;
    f.Start();
    f.player->dead.Raise();
    f.mission->OnMissionSaveEvent.Raise();
    f.gameplay->OnRestartEvent.Raise();
    EXPECT_FALSE(f.Stored());
}

// Each trigger stores the live state: the clock, the player's stats, energy, wallet, mission.
TEST(SingleGameFlowService, EverySaveTriggerStoresTheCurrentState) {
    Flow f;
    f.PlayerArrives();
    f.Start();
    const std::vector<std::pair<const char*, std::function<void()>>> triggers{
        {"death", [&] { f.player->dead.Raise(); }},
        {"revival", [&] { f.player->alive.Raise(); }},
        {"mission", [&] { f.market->profit.Raise(30); }},
        {"restart", [&] { f.gameplay->OnRestartEvent.Raise(); }},
        {"terminal purchase", [&] { f.terminalItems->OnBuyItemEvent.Raise("tuna"); }},
        {"terminal upgrade", [&] { f.terminalUpgrades->OnUpgradeStatsEvent.Raise("oxygen_2"); }},
    };
    int step = 0;
    for (const auto& [what, trigger] : triggers) {
        SCOPED_TRACE(what);
        ++step;
        f.wallet->Increment(10);
        f.player->presenter->Damage(nullptr, 5.0f);
        f.weather->SetTime(7.0f + static_cast<float>(step));
        trigger();
        const PersistentData stored = f.StoredRecord();
        EXPECT_FLOAT_EQ(stored.time, f.weather->GetTime());
        EXPECT_EQ(stored.wallet.amount->value, 10 * step);
        EXPECT_FLOAT_EQ(stored.energy.amount->max, 100.0f);
        EXPECT_EQ(stored.mission, f.mission->GetModel());
        ASSERT_NE(stored.player, nullptr);
        EXPECT_FLOAT_EQ(stored.player->stats.GetFloat("health")->value, 100.0f - 5.0f * step);
    }
}

// A stored record that cannot be read starts a new game and is kept for the player.
TEST(SingleGameFlowService, AnUnreadableRecordStartsANewGameAndIsKept) {
    Flow f;
    f.StoreRecord(R"({"time":20.0,"wallet":{"amount":{"value":340}}})");  // no mission
    const std::string original = f.Store().GetString(SingleStorageService::Storage);
    f.PlayerArrives();
    f.Start();
    EXPECT_EQ(f.mission->GetModel().day, 1);
    f.player->dead.Raise();
    EXPECT_EQ(f.Store().GetString("storage.json.unreadable-1"), original);
    EXPECT_EQ(f.StoredRecord().mission.day, 1);
}

// A death after the crew was fired always ends the run; before, lives and adrenaline decide.
TEST(SingleGameOverService, ADeathOfAFiredCrewIsAGameOver) {
    struct Case {
        bool fired;
        int lives;
        int adrenaline;
        bool gameOver;
    };
    for (const Case& c : {Case{true, 2, 1, true}, Case{false, 2, 1, false}, Case{false, 0, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.fired << " " << c.lives << " " << c.adrenaline);
        Flow f;
        f.gameOver = std::make_shared<game::SingleGameOverService>(f.player, f.mission, f.gameplay,
                                                                   f.progression, f.weather, f.wallet);
        f.PlayerArrives();
        f.mission->StartGame(1, MissionModel{2, 1, 0, 100, 0, c.fired, false});
        f.player->presenter->Model->stats.GetInt("lives")->value = c.lives;
        f.player->presenter->GetAdrenaline()->value = c.adrenaline;
        f.player->beforeDead.Raise();
        EXPECT_EQ(f.player->presenter->IsGameOver(), c.gameOver);
        if (!c.gameOver) {
            EXPECT_EQ(f.player->presenter->Model->stats.GetInt("lives")->value, c.lives);
        }
    }
}

// After a defeat the stored record is a run from the start (day 1, no money, the clock at its
// start, the player whole) with the survival record kept, and the game scene reloads.
TEST(SingleGameOverService, ADefeatStoresAFreshRunAndReloads) {
    Flow f;
    f.gameOver = std::make_shared<game::SingleGameOverService>(f.player, f.mission, f.gameplay, f.progression,
                                                               f.weather, f.wallet);
    f.StoreRecord(kSaved);
    f.PlayerArrives();
    f.Start();
    ASSERT_EQ(f.mission->GetModel().day, 3);
    f.player->presenter->GetOxygen()->SetMax(120.0f);
    bool loadingAtRestart = true;
    auto restart =
        f.gameplay->OnRestartEvent.Connect([&] { loadingAtRestart = f.scenes->CurrentScope() != nullptr; });

    f.player->defeat.Raise();
    EXPECT_FALSE(loadingAtRestart);
    EXPECT_NE(f.scenes->CurrentScope(), nullptr);
    const PersistentData stored = f.StoredRecord();
    EXPECT_EQ(stored.mission, (MissionModel{1, 3, 0, 100, 5, false, false}));
    EXPECT_EQ(stored.wallet.amount->value, 0);
    EXPECT_FLOAT_EQ(stored.time, 6.0f);
    EXPECT_FLOAT_EQ(stored.player->stats.GetFloat("health")->value, 100.0f);
    EXPECT_EQ(stored.player->stats.GetInt("lives")->value, 3);
    // The upgrade bought is lost with the run, and nothing is paid back.
    EXPECT_FLOAT_EQ(f.player->presenter->GetOxygen()->GetMax(), 100.0f);
    EXPECT_EQ(stored.wallet.amount->value, 0);
    EXPECT_EQ(f.player->resets, 1);
}

TEST(SinglePlayerSettingsPresenter, QuitStoresTheRunThenLeavesAtNormalSpeed) {
    Flow f;
    f.PlayerArrives();
    f.Start();
    engine::GameObject& quitObject = harness::ObjectBuilder("Quit").With<engine::ui::Button>().Object();
    auto& view = harness::ObjectBuilder("Settings").With<game::SettingsView>().Activate<game::SettingsView>();
    view.quitButton = quitObject.GetComponent<engine::ui::Button>();
    f.settingsQuit = std::make_shared<game::SinglePlayerSettingsPresenter>(Share(view), f.flow, f.gameplay);
    EXPECT_TRUE(quitObject.ActiveSelf());

    f.wallet->Increment(25);
    f.timeScale->Pause();
    bool storedBeforeLoad = false;
    auto play = f.timeScale->OnPlayEvent.Connect([&] {
        storedBeforeLoad =
            f.Stored() && f.StoredRecord().wallet.amount->value == 25 && !f.scenes->CurrentScope();
    });
    view.quitButton->Click();
    EXPECT_TRUE(storedBeforeLoad);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_NE(f.scenes->CurrentScope(), nullptr);

    f.settingsQuit->Dispose();
    f.Store().DeleteKey(SingleStorageService::Storage);
    view.quitButton->Click();
    EXPECT_FALSE(f.Stored());
}

}  // namespace
