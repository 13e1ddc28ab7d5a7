/*
 * Tests the mission rules (quota, deadline, profit, being fired) together with the banners and
 * board that show them. A test starts a mission, then raises a profit or day change event as the
 * market or clock would, and compares the journal, the model and the UI texts. Banner animations
 * finish when the test says so, and delays pass by stepping frames, so each stage can be checked
 * separately. The presenter tests at the end call the presenter or set the stats directly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FakePlayerFacade.h"
#include "GameplayFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/time/Time.h"
#include "game/core/localization/Ln.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/fired/FiredFeature.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "harness/GameHarness.h"
#include "harness/Journal.h"
#include "harness/ObjectBuilder.h"
#include "harness/UnitWorld.h"

namespace {

using game::MissionModel;
using game::QuotaData;
using gameplay_test::Share;

// A banner animation the test completes by hand.
class TestRunnable : public game::AbstractRunnable {
public:
    int runs = 0;
    void SetStartState() override {}
    void SetFinishState() override {}
    // Reports the start but not the end. Whatever follows a banner therefore waits until the test
    // calls Complete().
    void Run() override {
        ++runs;
        events.onStarted.Raise();
    }
    void Stop() override {}
    void Complete() { events.onComplete.Raise(); }
    ENGINE_FIELDS(TestRunnable)
};

// Selling has no effect here. A test raises `profit` with the amount earned, which is how income
// reaches the mission system.
class FakeMarket final : public game::IMarketFeature {
public:
    engine::Event<game::MarketPresenter&, int, int>& OnSoldEvent() override { return sold; }
    engine::Event<int>& OnProfitIncrementEvent() override { return profit; }
    engine::Event<const engine::Vector3&>& OnSellReactionEvent() override { return reaction; }
    void Sell() override {}
    engine::Event<game::MarketPresenter&, int, int> sold;
    engine::Event<int> profit;
    engine::Event<const engine::Vector3&> reaction;
};

}  // namespace

namespace {

// The mission system over its real presenter, weather clock and game stats, with the market,
// the banners and the local player driven by the test. Every event the system raises, and the
// banners that run, go to one journal.
struct MissionFixture : harness::UnitWorld {
    // The default ladder holds pairs of quota and days. Many expected values below follow from it:
    // a new mission has quota 100 and 3 days, the next one 200 and 4.
    explicit MissionFixture(std::vector<QuotaData> ladder = {{100, 3}, {200, 4}, {300, 2}}) {
        engine::AssetDatabase::Current().SetRoot(harness::AssetsDirectory());
        data->quotas = std::move(ladder);
        // Distinct from every ladder entry, so a result of 50 and 2 can be told apart as the
        // empty-ladder fallback.
        data->defaultQuota = {50, 2};
        // Five seconds are 300 frames at 60 a second. The frame counts in the delay tests are
        // chosen around this number.
        data->delayCompleteAction = 5.0f;
        game = gameplay_test::MakeGameService(100.0f, 6.0f, 24.0f);

        auto& banners = harness::ObjectBuilder("Banners")
                            .With<TestRunnable>()
                            .With<TestRunnable>()
                            .With<TestRunnable>()
                            .With<TestRunnable>()
                            .With<game::UIMissionSystemView>()
                            .Activate<game::UIMissionSystemView>();
        std::vector<TestRunnable*> runnables;
        // The indexes below rely on the components coming back in the order they were added, so
        // the four banners are told apart by position alone.
        banners.GetGameObject().GetComponents(runnables);
        showDay = runnables[0];
        showFired = runnables[1];
        showComplete = runnables[2];
        hideComplete = runnables[3];
        banners.showDayRunnable = showDay;
        banners.showFiredRunnable = showFired;
        banners.showCompleteRunnable = showComplete;
        banners.hideCompleteRunnable = hideComplete;
        banners.day = &Text("Day");
        banners.daysLeft = &Text("DaysLeft");
        banners.quota = &Text("Quota");
        banners.duty = &Text("Duty");
        ui = &banners;

        auto& board = harness::ObjectBuilder("Board")
                          .With<game::MissionSystemView>()
                          .Activate<game::MissionSystemView>();
        board.deadline = &Text("Deadline");
        board.quota = &Text("BoardQuota");
        board.survived = &Text("Survived");
        board.survivalRecord = &Text("Record");
        view = &board;

        auto& runner =
            harness::ObjectBuilder("Routines").With<game::CoroutineView>().Activate<game::CoroutineView>();
        coroutines = std::make_shared<game::CoroutinesService>(Share(runner));
        auto& firedView = harness::ObjectBuilder("Fired").With<game::FiredView>().Activate<game::FiredView>();
        fired = std::make_shared<game::FiredFeature>(
            Share(firedView), std::make_shared<game::FiredFeatureData>(), service, coroutines);

        // Separate from the weather data inside MakeGameService. Both use 6.0 as the initial time,
        // so the clock and the game stats start from the same hour.
        auto weatherData = std::make_shared<game::WeatherSystemData>();
        weatherData->timeInitial = 6.0f;
        weatherData->timeSpeed = 1.0f;
        weatherSettings =
            std::make_shared<game::SettingsService>(std::make_shared<game::SettingsServiceData>());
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
        weather =
            std::make_shared<game::WeatherSystem>(player, Share(weatherView), Share(lighting), Share(sounds),
                                                  std::make_shared<game::UITimePresenter>(Share(timeView)),
                                                  Share(camera), weatherData, weatherSettings);

        // The presenter and the mission system share `data` and `game`, so a test can change a
        // setting or a stat after construction and both see it.
        presenter = std::make_shared<game::MissionPresenter>(
            game, player, Share(board), Share(banners), std::make_shared<game::ReactionsService>(nullptr),
            data, coroutines);
        mission = std::make_shared<game::MissionSystem>(game, presenter, data, market, weather, calendar,
                                                        player, fired);

        // Recording starts once everything is built, so the journal holds nothing from
        // construction.
        Record(mission->OnMissionSaveEvent, "save");
        Record(mission->OnMissionPauseEvent, "pause");
        Record(mission->OnMissionResumeEvent, "resume");
        Record(mission->OnMissionFailedEvent, "failed");
        Record(weather->OnResetEvent, "clock reset");
        // The state is flattened into one line, so a single comparison checks both the values and
        // their place among the other events.
        subscriptions.push_back(mission->OnMissionDayStateEvent.Connect([this](game::MissionDayStateEvent s) {
            journal.Add("day " + std::to_string(s.Day) + " quota " + std::to_string(s.Quota) + " profit " +
                        std::to_string(s.Profit) + " left " + std::to_string(s.DaysLeft));
        }));
        subscriptions.push_back(
            mission->OnMissionCompleteEvent.Connect([this](game::MissionCompleteStateEvent s) {
                journal.Add("complete " + std::to_string(s.OnDutyDays));
            }));
        subscriptions.push_back(calendar->OnDayChangedEvent.Connect(
            [this](int32_t d) { journal.Add("calendar " + std::to_string(d)); }));
    }

    // Disposed in the reverse order of construction: the mission system goes first because it was
    // built on the other three.
    ~MissionFixture() {
        mission->Dispose();
        presenter->Dispose();
        weather->Dispose();
        fired->Dispose();
    }

    void Record(engine::Event<>& event, std::string entry) {
        subscriptions.push_back(event.Connect(journal.Recorder<>(std::move(entry))));
    }

    engine::ui::Text& Text(const char* name) {
        return harness::ObjectBuilder(name).With<engine::ui::Text>().Activate<engine::ui::Text>();
    }

    // A registered local player; `dead` kills it.
    std::shared_ptr<game::PlayerPresenter> BindPlayer(bool dead) {
        // Spawns a unit, lets a frame run, and then looks up its presenter and binds it to the
        // fake facade. The facade's events are not raised, so a system learns of this player when
        // it next asks for the presenter.
        game::UnitView& unit = SpawnPlayer();
        Frame();
        player->presenter = service->GetPlayers()->GetPresenter(unit);
        if (dead) player->presenter->Kill();
        return player->presenter;
    }

    // Builds both start states and expected results. Tests compare whole models, so a field that
    // changes unexpectedly fails them too.
    MissionModel Model(int32_t day, int32_t left, int32_t profit, int32_t quota, int32_t record,
                       bool fired = false) {
        MissionModel m;
        m.day = day;
        m.left = left;
        m.profit = profit;
        m.quota = quota;
        m.survivalRecord = record;
        m.isFired = fired;
        return m;
    }

    harness::Journal journal;
    // Keeps the connections for the fixture's lifetime. Their handlers write to `journal`, which
    // is declared earlier and so outlives them.
    std::vector<engine::Subscription> subscriptions;
    // This and the other members initialised in place are ready before the constructor body runs,
    // which passes them to the services it builds.
    std::shared_ptr<game::MissionSystemData> data = std::make_shared<game::MissionSystemData>();
    std::shared_ptr<game::GameService> game;
    std::shared_ptr<gameplay_test::FakePlayerFacade> player =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<FakeMarket> market = std::make_shared<FakeMarket>();
    std::shared_ptr<game::CalendarService> calendar = std::make_shared<game::CalendarService>();
    std::shared_ptr<game::SettingsService> weatherSettings;
    std::shared_ptr<game::WeatherSystem> weather;
    std::shared_ptr<game::CoroutinesService> coroutines;
    std::shared_ptr<game::FiredFeature> fired;
    std::shared_ptr<game::MissionPresenter> presenter;
    std::shared_ptr<game::MissionSystem> mission;
    // Plain pointers that own nothing. The constructor sets them to components of the scene
    // objects it builds.
    game::UIMissionSystemView* ui = nullptr;
    game::MissionSystemView* view = nullptr;
    TestRunnable* showDay = nullptr;
    TestRunnable* showFired = nullptr;
    TestRunnable* showComplete = nullptr;
    TestRunnable* hideComplete = nullptr;
};

// The next quota is the first ladder entry greater than the current one. Past the last entry it is
// the current quota plus 100, and the deadline is that new quota divided by `maxQuotaPerDay`,
// rounded and capped at 5 days.
TEST(MissionSystem, TheQuotaLadderAndItsDynamicPart) {
    struct Case {
        const char* name;
        std::vector<QuotaData> ladder;
        int32_t maxQuotaPerDay;
        int32_t current;
        QuotaData expected;
    };
    const std::vector<QuotaData> ladder = {{100, 3}, {200, 4}, {300, 2}};
    // With 300 met, no entry is strictly greater, so the quota becomes 400 and 400 / 300 = 1.33
    // gives 1 day. At a rate of 10 the division gives 40, which the cap cuts to 5. Ten below the
    // int32 maximum, adding 100 stops at the maximum.
    const std::vector<Case> cases = {
        {"a new mission takes the first entry", ladder, 300, 0, {100, 3}},
        {"the entry strictly above the quota met", ladder, 300, 100, {200, 4}},
        {"between entries", ladder, 300, 250, {300, 2}},
        {"past the end the quota grows", ladder, 300, 300, {400, 1}},
        {"the deadline rounds half to even", ladder, 200, 400, {500, 2}},  // 2.5 -> 2
        {"and up from above the half", ladder, 200, 600, {700, 4}},        // 3.5 -> 4
        {"the deadline is capped", ladder, 10, 300, {400, 5}},
        {"a deadline of 0", ladder, 1000, 300, {400, 0}},  // 0.4 -> 0
        {"an empty ladder gives the default", {}, 300, 0, {50, 2}},
        {"an empty ladder gives the default past any quota", {}, 300, 1000, {50, 2}},
        {"a quota near the top does not wrap",
         ladder,
         300,
         std::numeric_limits<int32_t>::max() - 10,
         {std::numeric_limits<int32_t>::max(), 5}},
        {"no daily rate gives the longest deadline", ladder, 0, 300, {400, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ladder goes in through the constructor, so each case needs a fixture of its own.
        MissionFixture f(c.ladder);
        f.data->maxQuotaPerDay = c.maxQuotaPerDay;
        const QuotaData next = f.mission->GetNextQuota(c.current);
        EXPECT_EQ(next.quota, c.expected.quota);
        EXPECT_EQ(next.deadline, c.expected.deadline);
    }
}

// The first entry's 100 is multiplied by the player count at the start, and a total quota is
// divided by that count to give one player's part. Zero or negative counts are treated as one
// player.
TEST(MissionSystem, QuotasScaleWithThePlayers) {
    struct Case {
        int32_t players;
        int32_t newQuota;
        int32_t quota;
        int32_t perPlayer;
    };
    // The division rounds half to even: 5 / 2 = 2.5 gives 2, 7 / 2 = 3.5 gives 4, and 10 / 4 = 2.5
    // gives 2.
    const std::vector<Case> cases = {
        {1, 100, 250, 250}, {2, 200, 250, 125}, {2, 200, 5, 2},      {2, 200, 7, 4},
        {4, 400, 10, 2},    {0, 100, 250, 250}, {-3, 100, 250, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players);
        MissionFixture f;
        f.mission->StartGame(c.players);
        EXPECT_EQ(f.game->GetMissionQuota()->GetValue(), c.newQuota);
        EXPECT_EQ(f.mission->GetSinglePlayerQuota(c.quota), c.perPlayer);
    }
}

TEST(MissionSystem, ANewMissionShowsDayOne) {
    MissionFixture f;
    // An earlier record has to survive a new mission, so it is set beforehand and expected again
    // in the model.
    f.game->GetMissionSurvivalRecord()->value = 7;
    f.mission->StartGame(1);
    // The day state is the sole entry: starting a new mission asks for no save and does not reset
    // the clock.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"day 1 quota 100 profit 0 left 3"}));
    EXPECT_EQ(f.showDay->runs, 1);
    EXPECT_TRUE(f.mission->IsActive());
    EXPECT_EQ(f.mission->GetModel(), f.Model(1, 3, 0, 100, 7));
    EXPECT_EQ(f.ui->Day()->GetText(), game::LnFormat::Day(1));
    EXPECT_EQ(f.ui->DaysLeft()->GetText(), game::LnFormat::DaysLeft(3));
    EXPECT_EQ(f.ui->Quota()->GetText(), game::LnFormat::Quota(0, 100));
    // The board counts completed days, so day 1 reads as 0 survived.
    EXPECT_EQ(f.view->Survived()->GetText(), game::LnFormat::DaysValue(0));
}

// A day change first asks for a save. With more than one day left it moves on to the next day,
// otherwise the mission fails and its numbers stay as they were. Once fired, a day change does
// nothing, not even a save.
TEST(MissionSystem, TheDayChangeUsesUpTheDays) {
    struct Case {
        const char* name;
        MissionModel start;
        std::vector<std::string> journal;
        MissionModel after;
        int firedBanners;
    };
    // Needed just for its Model helper while the table is built. The cases run on fixtures of
    // their own.
    MissionFixture m;
    // In the first case day 4 is completed, so the record rises from 2 to 4. In the fired cases
    // the day does not advance and the record stays put.
    const std::vector<Case> cases = {
        {"2 days left: the next day with 1 left",
         m.Model(4, 2, 30, 200, 2),
         {"save", "day 5 quota 200 profit 30 left 1"},
         m.Model(5, 1, 30, 200, 4),
         0},
        {"1 day left: fired",
         m.Model(4, 1, 30, 200, 2),
         {"save", "failed"},
         m.Model(4, 1, 30, 200, 2, true),
         1},
        {"0 days left: fired",
         m.Model(4, 0, 30, 200, 9),
         {"save", "failed"},
         m.Model(4, 0, 30, 200, 9, true),
         1},
        {"while fired nothing changes",
         m.Model(4, 1, 30, 200, 2, true),
         {},
         m.Model(4, 1, 30, 200, 2, true),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MissionFixture f;
        f.mission->StartGame(1, c.start);
        f.journal.Clear();
        // Starting from a fired model already runs the fired banner once, so the difference is
        // compared and not the total.
        const int firedBefore = f.showFired->runs;
        // Raised by hand in place of running the clock to midnight, which keeps the case to this
        // one event.
        f.weather->OnDayChangedEvent.Raise();
        EXPECT_EQ(f.journal, c.journal);
        EXPECT_EQ(f.mission->GetModel(), c.after);
        EXPECT_EQ(f.showFired->runs - firedBefore, c.firedBanners);
    }
}

TEST(MissionSystem, MeetingTheQuotaStartsTheNextAtOnce) {
    MissionFixture f;
    f.mission->StartGame(1);
    // Moves the clock away from its initial 6.0, so that the reset checked further down is
    // visible.
    f.weather->StartGame(15.0f);
    f.journal.Clear();

    // 60 of 100 leaves the mission running: the profit is saved and the board updated, with no
    // completion.
    f.market->profit.Raise(60);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"save"}));
    EXPECT_EQ(f.view->Quota()->GetText(), game::LnFormat::Quota(60, 100));

    f.journal.Clear();
    f.market->profit.Raise(70);  // 130: the surplus is not carried over
    // The order matters here. The profit is saved and the pause raised before completion is
    // reported with the finished day, 1. The calendar then moves on, and the second save comes
    // after that, ahead of the new day's state and the clock reset.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"save", "pause", "complete 1", "calendar 2", "save",
                                                   "day 2 quota 200 profit 0 left 4", "clock reset"}));
    // Day 2 starts with the second entry's 4 days and 200 quota, and with profit 0 although 30 was
    // left over. The record becomes 1 for the completed day.
    EXPECT_EQ(f.mission->GetModel(), f.Model(2, 4, 0, 200, 1));
    EXPECT_EQ(f.weather->GetTime(), 6.0f);
    EXPECT_EQ(f.showComplete->runs, 1);
    EXPECT_EQ(f.ui->Duty()->GetText(), game::LnFormat::Duty(1));
    EXPECT_EQ(f.ui->Day()->GetText(), game::LnFormat::Day(2));
    EXPECT_EQ(f.view->SurvivalRecord()->GetText(), game::LnFormat::DaysValue(1));

    // The banner's end, its delay, and the hiding: the player is moved home, the monsters
    // resume, and the day banner follows.
    f.journal.Clear();
    f.showComplete->Complete();
    // Four of the five seconds pass here and two more below, so the hiding must fall between the
    // two checks.
    f.Frame(60 * 4);
    EXPECT_EQ(f.hideComplete->runs, 0);
    f.Frame(60 * 2);
    EXPECT_EQ(f.hideComplete->runs, 1);
    EXPECT_EQ(f.player->respawns, 1);
    // The day banner is counted from this point, because the mission's start may already have run
    // it.
    const int daysBefore = f.showDay->runs;
    f.hideComplete->Complete();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"resume"}));
    EXPECT_EQ(f.showDay->runs, daysBefore + 1);
}

TEST(MissionSystem, ProfitSumsClampAndProfitWhileFiredIsIgnored) {
    MissionFixture f;
    // Adding 100 to a profit 5 below the int32 maximum would overflow. The sum stops at the
    // maximum, which equals the quota and so completes day 3. A wrapped, negative sum would miss
    // the quota.
    f.mission->StartGame(
        1, f.Model(3, 2, std::numeric_limits<int32_t>::max() - 5, std::numeric_limits<int32_t>::max(), 0));
    f.journal.Clear();
    f.market->profit.Raise(100);
    EXPECT_EQ(f.journal.Count("complete 3"), 1u);
    // Back to 0 because completion has already started the next mission.
    EXPECT_EQ(f.game->GetMissionProfit()->GetValue(), 0);

    MissionFixture g;
    g.mission->StartGame(1, g.Model(3, 1, 10, 100, 0, true));
    g.journal.Clear();
    // 500 would easily meet the quota of 100, so an empty journal shows that being fired blocks
    // both the completion and the save.
    g.market->profit.Raise(500);
    EXPECT_TRUE(g.journal.Empty());
    EXPECT_EQ(g.game->GetMissionProfit()->GetValue(), 10);
}

TEST(MissionSystem, AContinuedGameThatWasFiredShowsTheFiredBannerAgain) {
    MissionFixture f;
    // The stored model is already fired, so the start reports the failure again and shows the
    // fired banner in place of the day banner.
    f.mission->StartGame(1, f.Model(6, 1, 0, 300, 5, true));
    EXPECT_EQ(f.journal, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(f.showFired->runs, 1);
    EXPECT_EQ(f.showDay->runs, 0);
    EXPECT_TRUE(f.mission->IsFired());

    // The fired banner's end starts the fired sequence.
    EXPECT_FALSE(f.fired->IsFiring());
    f.showFired->Complete();
    EXPECT_TRUE(f.fired->IsFiring());

    // A reset is a new mission that keeps the record and shows nothing.
    f.journal.Clear();
    f.mission->Reset();
    EXPECT_TRUE(f.journal.Empty());
    // Day, days left, profit and quota return to the first ladder entry's values, and the fired
    // flag is cleared. The record of 5 is the one value carried over.
    EXPECT_EQ(f.mission->GetModel(), f.Model(1, 3, 0, 100, 5));
}

TEST(MissionPresenter, BannersWaitWhileTheLocalPlayerLiesDead) {
    MissionFixture f;
    // Bound before the start, because StartGame asks for the day banner and that request has to
    // meet a dead player.
    auto body = f.BindPlayer(true);
    f.mission->StartGame(1);
    EXPECT_EQ(f.showDay->runs, 0);

    // A later deferred banner replaces the earlier one.
    f.presenter->ShowFired();
    EXPECT_EQ(f.showFired->runs, 0);
    // The complete banner does not wait.
    f.presenter->ShowComplete();
    EXPECT_EQ(f.showComplete->runs, 1);

    // Reviving the presenter does not raise the fake facade's own event, so the next line does.
    // The presenter shows the waiting banner in answer to that event.
    body->Alive();
    f.player->alive.Raise();
    EXPECT_EQ(f.showFired->runs, 1);
    // The replaced day banner is dropped and not queued behind the fired one.
    EXPECT_EQ(f.showDay->runs, 0);
    // A second revival finds nothing waiting, so the banner does not run twice.
    f.player->alive.Raise();
    EXPECT_EQ(f.showFired->runs, 1);

    // Without a player presenter both banners run at once.
    f.player->presenter = nullptr;
    f.presenter->ShowDay();
    f.presenter->ShowFired();
    // This is the day banner's first run in the whole test, which confirms that the request made
    // at the start was lost.
    EXPECT_EQ(f.showDay->runs, 1);
    EXPECT_EQ(f.showFired->runs, 2);
}

// The delay between the complete banner and its hiding is game time: a pause (an advert, the
// settings screen) holds it, and it goes on from where it stood when the game resumes.
TEST(MissionPresenter, TheCompletionDelayStandsStillWhileTheGameIsPaused) {
    MissionFixture f;
    f.mission->StartGame(1);
    f.presenter->ShowComplete();
    f.showComplete->Complete();
    // 240 of the delay's 300 frames are used up before the pause.
    f.Frame(60 * 4);
    engine::Time::SetTimeScale(0.0f);
    // Ten seconds of frames would outlast the whole delay if it ran on unscaled time.
    f.Frame(60 * 10);
    EXPECT_EQ(f.hideComplete->runs, 0);
    engine::Time::SetTimeScale(1.0f);
    // 58 more frames make 298 unpaused ones, just short of 300. The 4 after that make 302. The
    // two-frame margin on each side leaves room for the frame on which the delay starts or ends.
    f.Frame(60 * 1 - 2);
    EXPECT_EQ(f.hideComplete->runs, 0);
    f.Frame(4);
    EXPECT_EQ(f.hideComplete->runs, 1);
}

// The stats are set directly, without starting a mission, so the board has to react to each change
// by itself.
TEST(MissionPresenter, TheBoardFollowsTheStats) {
    struct Case {
        int32_t left;
        std::string deadline;
    };
    MissionFixture f;
    // With 1 or 0 days left the board shows the same "today" title. From 2 upwards it shows the
    // number of days.
    const std::vector<Case> cases = {
        {1, game::Ln::Get(game::WordIDs::title_today)},
        {0, game::Ln::Get(game::WordIDs::title_today)},
        {2, game::LnFormat::DaysValue(2)},
        {5, game::LnFormat::DaysValue(5)},
    };
    // Nothing is written at construction.
    EXPECT_EQ(f.view->Deadline()->GetText(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        f.game->GetMissionLeft()->Set(c.left);
        EXPECT_EQ(f.view->Deadline()->GetText(), c.deadline);
    }
    f.game->GetMissionDay()->Set(1);
    EXPECT_EQ(f.view->Survived()->GetText(), game::LnFormat::DaysValue(0));
    // Quota and profit share one text, which is rewritten when either changes. The quota is set
    // first, so the profit still reads 0 here.
    f.game->GetMissionQuota()->Set(300);
    EXPECT_EQ(f.view->Quota()->GetText(), game::LnFormat::Quota(0, 300));
    f.game->GetMissionProfit()->Set(120);
    EXPECT_EQ(f.view->Quota()->GetText(), game::LnFormat::Quota(120, 300));
    f.game->GetMissionSurvivalRecord()->Set(4);
    EXPECT_EQ(f.view->SurvivalRecord()->GetText(), game::LnFormat::DaysValue(4));
}

}  // namespace

namespace {

// What a client's mission system does with the host's records: it writes the banner texts and
// runs the banners itself, and hears the ends of the fired banner and of the complete display.
TEST(MissionPresenter, TheBannersRunFromRecordsWithoutAMissionSystem) {
    MissionFixture f;
    std::vector<std::string> heard;
    // The connections are kept in locals so that they last through the test, and `heard` is
    // declared before them because the handlers hold a reference to it.
    auto fired = f.presenter->OnShowFiredFinishedEvent.Connect([&] { heard.push_back("fired finished"); });
    auto hide =
        f.presenter->OnHideCompleteStartedEvent.Connect([&] { heard.push_back("hide complete started"); });

    // The values are day 4, quota 300, profit 120 and 2 days left. The quota text takes profit
    // first, hence Quota(120, 300).
    f.presenter->UpdateMissionDayUi({4, 300, 120, 2});
    EXPECT_EQ(f.ui->Quota()->GetText(), game::LnFormat::Quota(120, 300));
    EXPECT_EQ(f.ui->Day()->GetText(), game::LnFormat::Day(4));
    EXPECT_EQ(f.ui->DaysLeft()->GetText(), game::LnFormat::DaysLeft(2));
    f.presenter->ShowDay();
    EXPECT_EQ(f.showDay->runs, 1);

    f.presenter->UpdateMissionCompleteUi(7);
    EXPECT_EQ(f.ui->Duty()->GetText(), game::LnFormat::Duty(7));
    f.presenter->ShowComplete();
    f.showComplete->Complete();
    // Computed from the configured delay: 5 seconds give 300 frames, plus 2 so that the delay has
    // surely run out.
    f.app.StepFrames(static_cast<int64_t>(f.data->delayCompleteAction * 60.0f) + 2);
    // The event is heard when the hiding starts. The hide animation has not been completed at this
    // point.
    EXPECT_EQ(heard, (std::vector<std::string>{"hide complete started"}));
    EXPECT_EQ(f.hideComplete->runs, 1);

    f.presenter->ShowFired();
    f.showFired->Complete();
    EXPECT_EQ(heard, (std::vector<std::string>{"hide complete started", "fired finished"}));
}

}  // namespace
