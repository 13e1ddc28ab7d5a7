/*
 * Declares the class that stands between the mission's rules and what the player sees. Callers
 * first fill a banner's texts with an Update method, then start it with the matching Show method,
 * and follow its progress through the four public events. The stat handlers work apart from this
 * and write to the world board alone. The private handlers are reached through the subscriptions
 * made in the constructor, so they run only until Dispose.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/routines/Routine.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/mission/MissionStateEvents.h"
#include "game/gameplay/mission/MissionSystemData.h"
#include "game/gameplay/mission/MissionViews.h"

namespace game {

// Shows the mission: the day, fired and complete banners on the HUD (the day and fired banners
// wait while the local player lies dead, and run when the player revives), and the board's
// texts in the world, which follow the game-level stats.
class MissionPresenter final : public engine::IDisposable,
                               public std::enable_shared_from_this<MissionPresenter> {
public:
    using Inject = engine::di::Inject<GameService, IPlayerFacade, MissionSystemView, UIMissionSystemView,
                                      ReactionsService, MissionSystemData, CoroutinesService>;

    MissionPresenter(std::shared_ptr<GameService> gameService, std::shared_ptr<IPlayerFacade> player,
                     std::shared_ptr<MissionSystemView> view, std::shared_ptr<UIMissionSystemView> ui,
                     std::shared_ptr<ReactionsService> reactionsService,
                     std::shared_ptr<MissionSystemData> data,
                     std::shared_ptr<CoroutinesService> coroutinesService);

    // Raised inside ShowComplete, right after the banner is told to run.
    engine::Event<> OnShowCompleteStartedEvent;
    // Raised after the delay that follows the complete banner's animation, just before the hiding
    // starts.
    engine::Event<> OnHideCompleteStartedEvent;
    // Raised before the day banner that follows the hiding is requested.
    engine::Event<> OnHideCompleteFinishedEvent;
    // Raised at the end of the fired banner's animation, so a banner deferred by the player's
    // death delays it too.
    engine::Event<> OnShowFiredFinishedEvent;

    void Dispose() override { _subscriptions.clear(); }

    void ShowDay();
    void ShowFired();
    void ShowComplete();
    // Writes the texts only; ShowDay runs the banner. The texts are written at once even when the
    // banner has to wait.
    void UpdateMissionDayUi(const MissionDayStateEvent& state);
    void UpdateMissionCompleteUi(int32_t onDutyDays);

private:
    // The local player lies dead; no player presenter counts as alive.
    bool IsPlayerDead() const;
    void Run(AbstractRunnable* runnable);
    void PlayReaction(const engine::AssetRef<Reaction>& reaction);
    void Subscribe(AbstractRunnable* runnable, engine::Event<> AnimationEvents::*event,
                   void (MissionPresenter::*handler)());

    void OnPlayerAlive();
    void OnShowDayStarted();
    void OnShowFiredStarted();
    void OnShowFiredFinished();
    void OnShowCompleteStarted();
    void OnShowCompleteFinished();
    void OnHideCompleteFinished();
    void OnDayChanged(IStats<int32_t>& stat);
    void OnDaysLeftChanged(IStats<int32_t>& stat);
    void OnSurvivalRecordChanged(IStats<int32_t>& stat);
    void OnQuotaProgressChanged(IStats<int32_t>& stat);
    // Static, so that the suspended routine holds no raw this; it reaches the presenter only
    // through the weak pointer.
    static engine::Routine FinishCompleteRoutine(std::weak_ptr<MissionPresenter> presenter, float delay);

    std::shared_ptr<IPlayerFacade> _player;
    // The board in the world; _ui below holds the HUD banners and their texts.
    std::shared_ptr<MissionSystemView> _view;
    std::shared_ptr<UIMissionSystemView> _ui;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<MissionSystemData> _data;
    std::shared_ptr<CoroutinesService> _coroutinesService;
    std::shared_ptr<IntStatsModel> _missionDay;
    std::shared_ptr<IntStatsModel> _missionLeft;
    std::shared_ptr<IntStatsModel> _missionProfit;
    std::shared_ptr<IntStatsModel> _missionQuota;
    std::shared_ptr<IntStatsModel> _missionSurvivalRecord;
    // The one deferred banner, empty when none is waiting.
    std::function<void()> _delayedCallback;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
