#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/characters/data/PlayerAlertsData.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"
#include "game/gameplay/payment/IAlertPaymentService.h"

namespace game {

// The HUD's refill offers. Low oxygen outside breathable air, or low energy in the current item,
// shows an offer with a countdown for a short time; accepting pays through the payment variant
// and refills. Each kind waits a cooldown after its offer's planned end before it may return;
// all times are scaled game time, so offers stand still while the game is paused.
class UIPlayerAlertsPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<UIPlayerAlertsView, PlayerAlertsData, PlayerStatsData, ReactionsService,
                                      IPlayerFacade, IAlertPaymentService>;

    UIPlayerAlertsPresenter(std::shared_ptr<UIPlayerAlertsView> view,
                            std::shared_ptr<PlayerAlertsData> alertsData,
                            std::shared_ptr<PlayerStatsData> statsData,
                            std::shared_ptr<ReactionsService> reactionsService,
                            std::shared_ptr<IPlayerFacade> player,
                            std::shared_ptr<IAlertPaymentService> alertPayment);
    ~UIPlayerAlertsPresenter() override;

    engine::Event<> OnAlertOxygenShowEvent;
    engine::Event<> OnAlertOxygenExpiredEvent;
    engine::Event<> OnAlertOxygenAcceptedEvent;
    engine::Event<> OnAlertEnergyShowEvent;
    engine::Event<> OnAlertEnergyExpiredEvent;
    engine::Event<> OnAlertEnergyAcceptedEvent;

    void Dispose() override;

    bool IsOxygenOfferVisible() const { return _isOxygenOfferVisible; }
    bool IsEnergyOfferVisible() const { return _isEnergyOfferVisible; }

private:
    using Completion = void (UIPlayerAlertsPresenter::*)();

    void OnOxygenStatsChanged(IStats<float>& stat);
    void CheckOxygenOffer(IStats<float>& stat);
    void OnEnergyStatsInitialized(IStats<float>& stat);
    void CheckEnergyOffer(IStats<float>& stat);
    void OnEnergyStatsChanged(IStats<float>& stat);
    void OnUseOxygenChanged(IStats<bool>& stat);
    void StopOffers();
    void ShowEnergyOffer();
    void ShowOxygenOffer();
    // The countdown, run by the view's own object so that it ends with it.
    static engine::Routine ShowOffer(std::weak_ptr<bool> alive, UIPlayerAlertsPresenter* self,
                                     engine::Ref<engine::GameObject> offer, Completion onComplete);
    void CompleteOxygenOffer();
    void CompleteEnergyOffer();
    void SetTimerValue(float seconds);
    void OnChargeEnergy();
    void OnChargeOxygen();
    void ChargeOxygen();
    void ChargeEnergy();
    // An offer whose countdown ended with its object (deactivated or destroyed) is no longer shown.
    void ForgetEndedOffer();

    std::shared_ptr<UIPlayerAlertsView> _view;
    std::shared_ptr<PlayerAlertsData> _alertsData;
    std::shared_ptr<PlayerStatsData> _statsData;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<IAlertPaymentService> _alertPayment;
    float _lastEnergyOfferTime = 0.0f;
    float _lastOxygenOfferTime = 0.0f;
    bool _isOxygenOfferVisible = false;
    bool _isEnergyOfferVisible = false;
    engine::RoutineHandle _offerRoutine;
    std::vector<engine::Subscription> _subscriptions;
    // Payment callbacks and the countdown may come after Dispose (an advert closing after the
    // scene went): they test this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
