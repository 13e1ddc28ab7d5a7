/*
 * Drives the mission banners as a chain of animation events and rewrites the board's texts when a
 * stat changes. Showing the complete banner leads, once its animation ends and a delay has passed,
 * to hiding it, and the end of the hiding leads to the day banner. The day and fired banners pass
 * through a single deferral slot that OnPlayerAlive empties. Events raised along the way let other
 * classes act in step with the animations.
 */
#include "game/gameplay/mission/MissionPresenter.h"

#include "engine/core/Log.h"
#include "engine/routines/Routine.h"
#include "game/core/localization/Ln.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/presenters/PlayerPresenter.h"

namespace game {

namespace {

// A text missing from the scene is skipped, so callers pass their pointers unchecked.
void Write(engine::ui::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

MissionPresenter::MissionPresenter(std::shared_ptr<GameService> gameService,
                                   std::shared_ptr<IPlayerFacade> player,
                                   std::shared_ptr<MissionSystemView> view,
                                   std::shared_ptr<UIMissionSystemView> ui,
                                   std::shared_ptr<ReactionsService> reactionsService,
                                   std::shared_ptr<MissionSystemData> data,
                                   std::shared_ptr<CoroutinesService> coroutinesService)
    : _player(std::move(player)),
      _view(std::move(view)),
      _ui(std::move(ui)),
      _reactionsService(std::move(reactionsService)),
      _data(std::move(data)),
      _coroutinesService(std::move(coroutinesService)),
      _missionDay(gameService->GetMissionDay()),
      _missionLeft(gameService->GetMissionLeft()),
      _missionProfit(gameService->GetMissionProfit()),
      _missionQuota(gameService->GetMissionQuota()),
      _missionSurvivalRecord(gameService->GetMissionSurvivalRecord()) {
    // From here on the members must be used: the parameters moved into them are now null.
    _subscriptions.push_back(_player->OnAliveEvent().Connect(this, &MissionPresenter::OnPlayerAlive));
    Subscribe(_ui->ShowDayRunnable(), &AnimationEvents::onStarted, &MissionPresenter::OnShowDayStarted);
    Subscribe(_ui->ShowFiredRunnable(), &AnimationEvents::onStarted, &MissionPresenter::OnShowFiredStarted);
    Subscribe(_ui->ShowFiredRunnable(), &AnimationEvents::onComplete, &MissionPresenter::OnShowFiredFinished);
    Subscribe(_ui->ShowCompleteRunnable(), &AnimationEvents::onStarted,
              &MissionPresenter::OnShowCompleteStarted);
    Subscribe(_ui->ShowCompleteRunnable(), &AnimationEvents::onComplete,
              &MissionPresenter::OnShowCompleteFinished);
    Subscribe(_ui->HideCompleteRunnable(), &AnimationEvents::onComplete,
              &MissionPresenter::OnHideCompleteFinished);
    _subscriptions.push_back(_missionDay->OnChangedEvent.Connect(this, &MissionPresenter::OnDayChanged));
    _subscriptions.push_back(
        _missionLeft->OnChangedEvent.Connect(this, &MissionPresenter::OnDaysLeftChanged));
    _subscriptions.push_back(
        _missionSurvivalRecord->OnChangedEvent.Connect(this, &MissionPresenter::OnSurvivalRecordChanged));
    _subscriptions.push_back(
        _missionProfit->OnChangedEvent.Connect(this, &MissionPresenter::OnQuotaProgressChanged));
    _subscriptions.push_back(
        _missionQuota->OnChangedEvent.Connect(this, &MissionPresenter::OnQuotaProgressChanged));
}

// The member pointer names which of the runnable's events to connect, so one helper serves both
// the started and the finished handlers.
void MissionPresenter::Subscribe(AbstractRunnable* runnable, engine::Event<> AnimationEvents::*event,
                                 void (MissionPresenter::*handler)()) {
    // A banner missing from the scene shows nothing and reports nothing.
    if (runnable) _subscriptions.push_back((runnable->Events().*event).Connect(this, handler));
}

bool MissionPresenter::IsPlayerDead() const {
    const std::shared_ptr<PlayerPresenter> presenter = _player->GetPlayerPresenter();
    return presenter && presenter->IsDead();
}

void MissionPresenter::Run(AbstractRunnable* runnable) {
    if (runnable) runnable->Run();
}

void MissionPresenter::PlayReaction(const engine::AssetRef<Reaction>& reaction) {
    if (const Reaction* r = reaction.Get()) _reactionsService->React(*r);
}

// While the player is dead the request is stored, not run. There is one slot, so a later request
// replaces an earlier one: ShowDay followed by ShowFired during the same death leaves just the
// fired banner to run on revival.
void MissionPresenter::ShowDay() {
    if (IsPlayerDead()) {
        _delayedCallback = [this] { ShowDay(); };
        return;
    }
    Run(_ui->ShowDayRunnable());
}

void MissionPresenter::ShowFired() {
    if (IsPlayerDead()) {
        _delayedCallback = [this] { ShowFired(); };
        return;
    }
    Run(_ui->ShowFiredRunnable());
}

// This banner is not deferred by death. The event is raised here directly, not from the
// animation's onStarted, so its listeners run before ShowComplete returns even if the banner is
// missing.
void MissionPresenter::ShowComplete() {
    Run(_ui->ShowCompleteRunnable());
    OnShowCompleteStartedEvent.Raise();
}

void MissionPresenter::OnPlayerAlive() {
    if (!_delayedCallback) return;
    // Cleared before it runs: the banner it shows may defer itself again.
    std::function<void()> callback = std::move(_delayedCallback);
    _delayedCallback = nullptr;
    callback();
}

void MissionPresenter::OnShowDayStarted() { PlayReaction(_data->showDayReaction); }
void MissionPresenter::OnShowFiredStarted() { PlayReaction(_data->showFiredReaction); }
void MissionPresenter::OnShowFiredFinished() { OnShowFiredFinishedEvent.Raise(); }
void MissionPresenter::OnShowCompleteStarted() { PlayReaction(_data->showCompleteReaction); }

void MissionPresenter::OnShowCompleteFinished() {
    // The routine gets a weak pointer and a copy of the delay, so the wait does not keep the
    // presenter alive. weak_from_this works only while a shared_ptr owns this object; otherwise
    // the lock would fail and the banner would never be hidden.
    engine::Routine routine = FinishCompleteRoutine(weak_from_this(), _data->delayCompleteAction);
    _coroutinesService->StartCoroutine(std::move(routine));
}

engine::Routine MissionPresenter::FinishCompleteRoutine(std::weak_ptr<MissionPresenter> presenter,
                                                        float delay) {
    co_await engine::WaitForSeconds(delay);
    // Locked only after the wait, since the presenter may have been destroyed during it. The
    // shared pointer then keeps it alive through the event and the start of the hiding.
    const std::shared_ptr<MissionPresenter> self = presenter.lock();
    if (!self) co_return;
    self->OnHideCompleteStartedEvent.Raise();
    self->Run(self->_ui->HideCompleteRunnable());
}

void MissionPresenter::OnHideCompleteFinished() {
    OnHideCompleteFinishedEvent.Raise();
    // Listeners hear of the end of the hiding first, then the day banner runs, or is deferred if
    // the player is dead.
    ShowDay();
}

// Takes its numbers from the record, not from the stats, so the banner shows the values the record
// was made with. The record holds Quota before Profit, while the formatter takes the profit first.
void MissionPresenter::UpdateMissionDayUi(const MissionDayStateEvent& state) {
    Write(_ui->Quota(), LnFormat::Quota(state.Profit, state.Quota));
    Write(_ui->Day(), LnFormat::Day(state.Day));
    Write(_ui->DaysLeft(), LnFormat::DaysLeft(state.DaysLeft));
}

void MissionPresenter::UpdateMissionCompleteUi(int32_t onDutyDays) {
    Write(_ui->Duty(), LnFormat::Duty(onDutyDays));
}

// Serves both the profit and the quota stat. The text needs both values, so the argument is
// ignored and the two are read afresh.
void MissionPresenter::OnQuotaProgressChanged(IStats<int32_t>&) {
    Write(_view->Quota(), LnFormat::Quota(_missionProfit->GetValue(), _missionQuota->GetValue()));
}

void MissionPresenter::OnDayChanged(IStats<int32_t>& stat) {
    // The current day is not yet survived: on day 1 the board shows 0, on day 4 it shows 3.
    Write(_view->Survived(), LnFormat::DaysValue(stat.GetValue() - 1));
}

void MissionPresenter::OnDaysLeftChanged(IStats<int32_t>& stat) {
    const int32_t left = stat.GetValue();
    // A value of 1 or less shows the word for today; 2 is the first value shown as a number of
    // days.
    Write(_view->Deadline(), left < 2 ? Ln::Get(WordIDs::title_today) : LnFormat::DaysValue(left));
}

void MissionPresenter::OnSurvivalRecordChanged(IStats<int32_t>& stat) {
    Write(_view->SurvivalRecord(), LnFormat::DaysValue(stat.GetValue()));
}

}  // namespace game
