#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/review/CalendarService.h"
#include "game/gameplay/fired/FiredFeature.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/mission/MissionModel.h"
#include "game/gameplay/mission/MissionPresenter.h"
#include "game/gameplay/mission/MissionStateEvents.h"
#include "game/gameplay/mission/MissionSystemData.h"
#include "game/gameplay/mission/QuotaData.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace game {

// The crew's contract: a quota of profit to reach within a number of days. Market profit
// moves it towards the quota; the clock's day changes use up the days. Meeting the quota
// completes the mission at once (a new, usually larger quota and a new day begin, the clock
// is reset); running out of days fires the crew. The values are the game-level stats, so they
// are saved and replicated; the events tell the saver, the monsters and the online host.
//
// Quotas scale with the player count (a count below 1 counts as 1), and every sum is taken in
// 64 bits and clamped to the int range.
class MissionSystem final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<GameService, MissionPresenter, MissionSystemData, IMarketFeature,
                                      WeatherSystem, CalendarService, IPlayerFacade, FiredFeature>;

    MissionSystem(std::shared_ptr<GameService> gameService,
                  std::shared_ptr<MissionPresenter> missionPresenter, std::shared_ptr<MissionSystemData> data,
                  std::shared_ptr<IMarketFeature> marketFeature, std::shared_ptr<WeatherSystem> weatherSystem,
                  std::shared_ptr<CalendarService> calendarService, std::shared_ptr<IPlayerFacade> player,
                  std::shared_ptr<FiredFeature> firedFeature);

    engine::Event<> OnMissionResumeEvent;
    engine::Event<> OnMissionPauseEvent;
    engine::Event<> OnMissionSaveEvent;
    engine::Event<MissionDayStateEvent> OnMissionDayStateEvent;
    engine::Event<MissionCompleteStateEvent> OnMissionCompleteEvent;
    engine::Event<> OnMissionFailedEvent;

    void StartGame(int32_t players);
    void StartGame(int32_t players, const MissionModel& model);
    void Reset() { InitDefault(); }
    MissionModel GetModel() const;
    bool IsFired() const { return _missionIsFired->GetValue(); }
    bool IsActive() const { return !_missionIsComplete->GetValue() && !_missionIsFired->GetValue(); }
    int32_t GetPlayersCount() const { return _playersCount; }
    const MissionDayStateEvent& GetDayState() const { return _dayState; }
    const MissionCompleteStateEvent& GetCompleteState() const { return _completeState; }

    // The quota ladder: the first entry above `current`, the default quota when the ladder is
    // empty, and past its end a quota grown by the increment with a deadline from the daily
    // rate.
    QuotaData GetNextQuota(int32_t current) const;
    int32_t GetSinglePlayerQuota(int32_t quota) const;

    void Dispose() override { _subscriptions.clear(); }

private:
    int32_t Players() const { return _playersCount < 1 ? 1 : _playersCount; }
    int32_t CrewQuota(int32_t perPlayer) const;
    void InitDefault();
    void InitQuota(const MissionModel& model);
    void StartGameAfterInit();
    void UpdateDayState();
    void ShowDayState();
    void ShowFailedState();
    void ShowCompleteState();
    void StartComplete();
    void TakeNewQuota();
    void IncrementDay();

    void OnProfitIncrement(int32_t amount);
    void OnDayChanged();
    void OnShowCompleteStarted() { OnMissionPauseEvent.Raise(); }
    void OnHideCompleteStarted() { _player->Respawn(); }
    void OnHideCompleteFinished() { OnMissionResumeEvent.Raise(); }

    std::shared_ptr<MissionPresenter> _missionPresenter;
    std::shared_ptr<MissionSystemData> _data;
    std::shared_ptr<IMarketFeature> _marketFeature;
    std::shared_ptr<WeatherSystem> _weatherSystem;
    std::shared_ptr<CalendarService> _calendarService;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<FiredFeature> _firedFeature;
    std::shared_ptr<IntStatsModel> _missionDay;
    std::shared_ptr<IntStatsModel> _missionLeft;
    std::shared_ptr<IntStatsModel> _missionProfit;
    std::shared_ptr<IntStatsModel> _missionQuota;
    std::shared_ptr<IntStatsModel> _missionSurvivalRecord;
    std::shared_ptr<BoolStatsModel> _missionIsFired;
    std::shared_ptr<BoolStatsModel> _missionIsComplete;
    int32_t _playersCount = 1;
    MissionDayStateEvent _dayState;
    MissionCompleteStateEvent _completeState;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
