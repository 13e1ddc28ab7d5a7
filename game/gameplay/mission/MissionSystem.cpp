/*
 * Runs the mission's rules over the shared game-level stats: profit is added until it meets the
 * quota, and each change of day uses up one day of the deadline. Meeting the quota completes the
 * mission and sets the next, larger goal; running out of days marks the crew as fired. The stats
 * hold the state, while the presenter shows it and the events pass it on for saving and for other
 * listeners. StartGame must come first, as it sets the player count and fills the stats.
 */
#include "game/gameplay/mission/MissionSystem.h"

#include <algorithm>
#include <limits>

#include "engine/math/Math.h"

namespace game {

namespace {

// Callers add or multiply in 64 bits and saturate here, so 2147483600 + 100 gives 2147483647 and
// does not wrap to a negative number.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Rounds half to even and saturates (NaN gives 0), as the engine's rounding does.
int32_t RoundHalfEven(float value) { return engine::Mathf::RoundToInt(value); }

}  // namespace

MissionSystem::MissionSystem(
    std::shared_ptr<GameService> gameService, std::shared_ptr<MissionPresenter> missionPresenter,
    std::shared_ptr<MissionSystemData> data, std::shared_ptr<IMarketFeature> marketFeature,
    std::shared_ptr<WeatherSystem> weatherSystem, std::shared_ptr<CalendarService> calendarService,
    std::shared_ptr<IPlayerFacade> player, std::shared_ptr<FiredFeature> firedFeature)
    : _missionPresenter(std::move(missionPresenter)),
      _data(std::move(data)),
      _marketFeature(std::move(marketFeature)),
      _weatherSystem(std::move(weatherSystem)),
      _calendarService(std::move(calendarService)),
      _player(std::move(player)),
      _firedFeature(std::move(firedFeature)),
      _missionDay(gameService->GetMissionDay()),
      _missionLeft(gameService->GetMissionLeft()),
      _missionProfit(gameService->GetMissionProfit()),
      _missionQuota(gameService->GetMissionQuota()),
      _missionSurvivalRecord(gameService->GetMissionSurvivalRecord()),
      _missionIsFired(gameService->GetMissionFired()),
      _missionIsComplete(gameService->GetMissionComplete()) {
    _subscriptions.push_back(
        _marketFeature->OnProfitIncrementEvent().Connect(this, &MissionSystem::OnProfitIncrement));
    _subscriptions.push_back(_weatherSystem->OnDayChangedEvent.Connect(this, &MissionSystem::OnDayChanged));
    _subscriptions.push_back(
        _missionPresenter->OnShowCompleteStartedEvent.Connect(this, &MissionSystem::OnShowCompleteStarted));
    _subscriptions.push_back(
        _missionPresenter->OnHideCompleteStartedEvent.Connect(this, &MissionSystem::OnHideCompleteStarted));
    _subscriptions.push_back(
        _missionPresenter->OnHideCompleteFinishedEvent.Connect(this, &MissionSystem::OnHideCompleteFinished));
    // Firing waits for the end of the fired banner, not for the moment the mission fails.
    _subscriptions.push_back(
        _missionPresenter->OnShowFiredFinishedEvent.Connect([this] { _firedFeature->StartFiring(); }));
}

// Works on quotas per player. The first entry above current wins, so the list has to be in
// ascending order for that to be the nearest one. Past the last entry the quota grows by a fixed
// step: with current 900, a step of 100 and 400 per day, the quota is 1000 and the deadline 2.5,
// rounded to the even 2 and then capped by maxDeadline.
QuotaData MissionSystem::GetNextQuota(int32_t current) const {
    for (const QuotaData& entry : _data->quotas)
        if (entry.quota > current) return entry;
    if (_data->quotas.empty()) return _data->defaultQuota;
    QuotaData next;
    next.quota = Clamp32(static_cast<int64_t>(current) + _data->dynamicQuotaIncrement);
    next.deadline =
        std::min(RoundHalfEven(static_cast<float>(next.quota) / static_cast<float>(_data->maxQuotaPerDay)),
                 _data->maxDeadline);
    return next;
}

// The way back from the crew's quota in the stat to the per-player figure that GetNextQuota
// compares: 600 for 4 players gives 150.
int32_t MissionSystem::GetSinglePlayerQuota(int32_t quota) const {
    return RoundHalfEven(static_cast<float>(quota) / static_cast<float>(Players()));
}

int32_t MissionSystem::CrewQuota(int32_t perPlayer) const {
    return Clamp32(static_cast<int64_t>(Players()) * perPlayer);
}

// The counterpart of InitQuota: a field added to the model must be copied in both, or it is lost
// on loading.
MissionModel MissionSystem::GetModel() const {
    MissionModel model;
    model.day = _missionDay->GetValue();
    model.left = _missionLeft->GetValue();
    model.profit = _missionProfit->GetValue();
    model.quota = _missionQuota->GetValue();
    model.survivalRecord = _missionSurvivalRecord->GetValue();
    model.isFired = _missionIsFired->GetValue();
    model.isComplete = _missionIsComplete->GetValue();
    return model;
}

// Leaves the survival record alone, so a new game does not erase it.
void MissionSystem::InitDefault() {
    const QuotaData next = GetNextQuota(0);
    _missionDay->Set(1);
    _missionLeft->Set(next.deadline);
    _missionQuota->Set(CrewQuota(next.quota));
    _missionProfit->Set(0);
    _missionIsFired->Set(false);
    _missionIsComplete->Set(false);
}

void MissionSystem::InitQuota(const MissionModel& model) {
    _missionDay->Set(model.day);
    _missionLeft->Set(model.left);
    // The saved quota is already the whole crew's, so it is not multiplied again.
    _missionQuota->Set(model.quota);
    _missionProfit->Set(model.profit);
    _missionSurvivalRecord->Set(model.survivalRecord);
    _missionIsFired->Set(model.isFired);
    _missionIsComplete->Set(model.isComplete);
}

void MissionSystem::StartGame(int32_t players) {
    // Set before InitDefault, which scales the quota by the number of players.
    _playersCount = players;
    InitDefault();
    StartGameAfterInit();
}

void MissionSystem::StartGame(int32_t players, const MissionModel& model) {
    _playersCount = players;
    InitQuota(model);
    StartGameAfterInit();
}

void MissionSystem::StartGameAfterInit() {
    if (_missionIsFired->GetValue())
        ShowFailedState();
    else
        ShowDayState();
}

// Fills the day banner's texts and sends out the same record without running the banner.
void MissionSystem::UpdateDayState() {
    _dayState = MissionDayStateEvent{_missionDay->GetValue(), _missionQuota->GetValue(),
                                     _missionProfit->GetValue(), _missionLeft->GetValue()};
    _missionPresenter->UpdateMissionDayUi(_dayState);
    OnMissionDayStateEvent.Raise(_dayState);
}

void MissionSystem::ShowDayState() {
    UpdateDayState();
    _missionPresenter->ShowDay();
}

void MissionSystem::ShowFailedState() {
    // The banner may wait for the player's revival; the event below is raised at once.
    _missionPresenter->ShowFired();
    OnMissionFailedEvent.Raise();
}

void MissionSystem::ShowCompleteState() {
    _completeState = MissionCompleteStateEvent{_missionDay->GetValue()};
    _missionPresenter->UpdateMissionCompleteUi(_completeState.OnDutyDays);
    _missionPresenter->ShowComplete();
    OnMissionCompleteEvent.Raise(_completeState);
}

void MissionSystem::OnProfitIncrement(int32_t amount) {
    if (!IsActive()) return;
    _missionProfit->Set(Clamp32(static_cast<int64_t>(_missionProfit->GetValue()) + amount));
    // Reaching the quota exactly is enough. Any surplus is dropped: 80 + 50 against a quota of 100
    // completes the mission, and the next one starts from 0.
    if (_missionProfit->GetValue() >= _missionQuota->GetValue())
        StartComplete();
    else
        OnMissionSaveEvent.Raise();
}

void MissionSystem::StartComplete() {
    _missionIsComplete->Set(true);
    OnMissionSaveEvent.Raise();
    // Must come before TakeNewQuota, which moves the day on: the complete banner reports the day
    // on which the quota was met.
    ShowCompleteState();
    TakeNewQuota();
    // Prepares the texts for the next quota but runs no banner; the presenter shows the day banner
    // itself once the complete one is hidden.
    UpdateDayState();
    _weatherSystem->Reset();
}

void MissionSystem::TakeNewQuota() {
    // Read before the stat is overwritten. With 4 players and a quota of 600, the share is 150; if
    // the next entry is 300, the crew's new quota is 1200.
    const QuotaData next = GetNextQuota(GetSinglePlayerQuota(_missionQuota->GetValue()));
    // Taken before the increment, so the record counts the day just finished: day 3 with a record
    // of 2 gives record 3 and day 4.
    _missionSurvivalRecord->Set(std::max(_missionSurvivalRecord->GetValue(), _missionDay->GetValue()));
    _missionDay->Increment(1);
    _missionLeft->Set(next.deadline);
    _missionQuota->Set(CrewQuota(next.quota));
    _missionProfit->Set(0);
    _missionIsFired->Set(false);
    _missionIsComplete->Set(false);
    _calendarService->SetDay(_missionDay->GetValue());
    // The second save request of a completion: the first, in StartComplete, has the complete flag
    // set, while this one has the new quota and both flags cleared.
    OnMissionSaveEvent.Raise();
}

void MissionSystem::IncrementDay() {
    _missionSurvivalRecord->Set(std::max(_missionSurvivalRecord->GetValue(), _missionDay->GetValue()));
    _missionDay->Increment(1);
    _missionLeft->Decrement(1);
    OnMissionSaveEvent.Raise();
}

void MissionSystem::OnDayChanged() {
    if (!IsActive()) return;
    // A deadline of 3 allows two changes of day, to 2 and then to 1; the third ends the mission.
    // On that last one the day and the survival record stay as they are.
    if (_missionLeft->GetValue() > 1) {
        IncrementDay();
        ShowDayState();
        return;
    }
    _missionIsFired->Set(true);
    OnMissionSaveEvent.Raise();
    ShowFailedState();
}

}  // namespace game
