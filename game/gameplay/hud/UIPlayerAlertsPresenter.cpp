/*
 * Turns oxygen and energy changes into refill offers and follows each offer until it expires, is
 * withdrawn or is accepted. Both kinds share one countdown and one routine handle, so at most one
 * offer stands at a time, and oxygen displaces energy. A stat event goes through a check to a show
 * method, which starts the countdown on the view. A tap on a charge button takes the offer down
 * first, then asks for payment, and the refill is done in the payment's callback.
 */
#include "game/gameplay/hud/UIPlayerAlertsPresenter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/core/presenters/PlayerPresenter.h"

namespace game {

namespace {

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

UIPlayerAlertsPresenter::UIPlayerAlertsPresenter(std::shared_ptr<UIPlayerAlertsView> view,
                                                 std::shared_ptr<PlayerAlertsData> alertsData,
                                                 std::shared_ptr<PlayerStatsData> statsData,
                                                 std::shared_ptr<ReactionsService> reactionsService,
                                                 std::shared_ptr<IPlayerFacade> player,
                                                 std::shared_ptr<IAlertPaymentService> alertPayment)
    : _view(std::move(view)),
      _alertsData(std::move(alertsData)),
      _statsData(std::move(statsData)),
      _reactionsService(std::move(reactionsService)),
      _player(std::move(player)),
      _alertPayment(std::move(alertPayment)) {
    // The initial energy value goes through the same check as later changes, so an item that
    // starts out low can bring up an offer.
    _subscriptions.push_back(_player->OnEnergyStatsInitializedEvent().Connect(
        this, &UIPlayerAlertsPresenter::OnEnergyStatsInitialized));
    _subscriptions.push_back(
        _player->OnEnergyStatsChangedEvent().Connect(this, &UIPlayerAlertsPresenter::OnEnergyStatsChanged));
    _subscriptions.push_back(
        _player->OnOxygenChangedEvent().Connect(this, &UIPlayerAlertsPresenter::OnOxygenStatsChanged));
    _subscriptions.push_back(
        _player->OnUseOxygenChangedEvent().Connect(this, &UIPlayerAlertsPresenter::OnUseOxygenChanged));
    if (engine::ui::Button* button = _view->ChargeEnergyButton())
        _subscriptions.push_back(button->OnClick.Connect(this, &UIPlayerAlertsPresenter::OnChargeEnergy));
    if (engine::ui::Button* button = _view->ChargeOxygenButton())
        _subscriptions.push_back(button->OnClick.Connect(this, &UIPlayerAlertsPresenter::OnChargeOxygen));
    _alertPayment->Bind(*_view, _statsData);
}

UIPlayerAlertsPresenter::~UIPlayerAlertsPresenter() { Dispose(); }

// May run twice, since the destructor calls it again. Resetting the flag expires the weak pointers
// held by the countdown and by pending payment callbacks, which is how they learn that this object
// must no longer be used.
void UIPlayerAlertsPresenter::Dispose() {
    _subscriptions.clear();
    if (_offerRoutine && !_view->IsDestroyed()) _view->StopRoutine(_offerRoutine);
    _offerRoutine = {};
    _alive.reset();
}

void UIPlayerAlertsPresenter::OnOxygenStatsChanged(IStats<float>& stat) { CheckOxygenOffer(stat); }

void UIPlayerAlertsPresenter::CheckOxygenOffer(IStats<float>& stat) {
    ForgetEndedOffer();
    if (_isOxygenOfferVisible) return;
    // The stored time is the planned end of the last offer, not its start. With an action time of
    // 5 and a cooldown of 30, an offer shown at 100 stores 105, and the next may come from 135 on.
    if (engine::Time::GameTime() < _lastOxygenOfferTime + _alertsData->OxygenChargeCooldown()) return;
    // The negated form also turns away a NaN value, which a plain greater-than test would let
    // through.
    if (!(stat.GetValue() <= _statsData->LowOxygen())) return;
    const std::shared_ptr<PlayerPresenter> presenter = _player->GetPlayerPresenter();
    if (!presenter || !presenter->IsUsingOxygen()) return;
    if (!_alertPayment->IsAbleToPayOxygen()) return;
    ShowOxygenOffer();
}

void UIPlayerAlertsPresenter::OnEnergyStatsInitialized(IStats<float>& stat) { CheckEnergyOffer(stat); }

void UIPlayerAlertsPresenter::CheckEnergyOffer(IStats<float>& stat) {
    ForgetEndedOffer();
    // Energy waits for either kind to end, while the oxygen check looks only at its own flag and
    // so may replace an energy offer.
    if (_isOxygenOfferVisible || _isEnergyOfferVisible) return;
    if (engine::Time::GameTime() < _lastEnergyOfferTime + _alertsData->EnergyChargeCooldown()) return;
    if (!(stat.GetValue() <= _statsData->LowEnergy())) return;
    if (!_alertPayment->IsAbleToPayEnergy()) return;
    ShowEnergyOffer();
}

void UIPlayerAlertsPresenter::OnEnergyStatsChanged(IStats<float>& stat) { CheckEnergyOffer(stat); }

// Withdraws the oxygen offer once oxygen is no longer in use. Zeroing the time drops the wait
// counted from this offer, so it need not delay the next one.
void UIPlayerAlertsPresenter::OnUseOxygenChanged(IStats<bool>& stat) {
    if (!_isOxygenOfferVisible || stat.GetValue()) return;
    StopOffers();
    _lastOxygenOfferTime = 0.0f;
}

// Leaves the cooldown times alone and raises no event, so each caller decides what the end of the
// offer means. The flags are cleared even when the view is gone.
void UIPlayerAlertsPresenter::StopOffers() {
    if (_offerRoutine && !_view->IsDestroyed()) _view->StopRoutine(_offerRoutine);
    _offerRoutine = {};
    if (!_view->IsDestroyed()) {
        SetActive(_view->AlertOxygen(), false);
        SetActive(_view->AlertEnergy(), false);
        SetActive(_view->AlertTimer(), false);
    }
    _isOxygenOfferVisible = false;
    _isEnergyOfferVisible = false;
}

void UIPlayerAlertsPresenter::ShowEnergyOffer() {
    StopOffers();
    _isEnergyOfferVisible = true;
    _lastEnergyOfferTime = engine::Time::GameTime() + _alertsData->ActionTime();
    if (!_view->IsDestroyed())
        _offerRoutine = _view->StartRoutine(
            ShowOffer(_alive, this, _view->alertEnergy, &UIPlayerAlertsPresenter::CompleteEnergyOffer));
    OnAlertEnergyShowEvent.Raise();
}

void UIPlayerAlertsPresenter::ShowOxygenOffer() {
    // Must be read before StopOffers clears the flag. An energy offer cut short by oxygen does not
    // use up its cooldown.
    if (_isEnergyOfferVisible) _lastEnergyOfferTime = 0.0f;
    StopOffers();
    _isOxygenOfferVisible = true;
    _lastOxygenOfferTime = engine::Time::GameTime() + _alertsData->ActionTime();
    if (!_view->IsDestroyed())
        _offerRoutine = _view->StartRoutine(
            ShowOffer(_alive, this, _view->alertOxygen, &UIPlayerAlertsPresenter::CompleteOxygenOffer));
    OnAlertOxygenShowEvent.Raise();
}

// Static, with self passed beside the weak flag, because a wait can outlast the presenter: the
// flag is tested after each wait, before self is used again.
engine::Routine UIPlayerAlertsPresenter::ShowOffer(std::weak_ptr<bool> alive, UIPlayerAlertsPresenter* self,
                                                   engine::Ref<engine::GameObject> offer,
                                                   Completion onComplete) {
    float remaining = self->_alertsData->ActionTime();
    // A zero, negative or NaN action time becomes 0, which skips the loop and completes the offer
    // without waiting a frame.
    if (!(remaining > 0.0f)) remaining = 0.0f;
    self->SetTimerValue(remaining);
    SetActive(offer.Get(), true);
    SetActive(self->_view->AlertTimer(), true);
    self->_reactionsService->React(self->_alertsData->alarmReaction);
    while (remaining > 0.0f) {
        co_await engine::NextFrame();
        if (alive.expired()) co_return;
        // The last step is cut off at 0: with 0.01 left and a frame of 0.016 the result is 0, and
        // the loop ends.
        remaining = std::max(remaining - engine::Time::DeltaTime(), 0.0f);
        self->SetTimerValue(remaining);
    }
    SetActive(offer.Get(), false);
    SetActive(self->_view->AlertTimer(), false);
    // Forgotten before the completion runs, so that a listener may show the next offer at once.
    self->_offerRoutine = {};
    (self->*onComplete)();
}

void UIPlayerAlertsPresenter::CompleteOxygenOffer() {
    _isOxygenOfferVisible = false;
    OnAlertOxygenExpiredEvent.Raise();
}

void UIPlayerAlertsPresenter::CompleteEnergyOffer() {
    _isEnergyOfferVisible = false;
    OnAlertEnergyExpiredEvent.Raise();
}

void UIPlayerAlertsPresenter::SetTimerValue(float seconds) {
    engine::ui::Text* text = _view->IsDestroyed() ? nullptr : _view->TimerText();
    if (!text) return;
    // Rounded up so that 0 appears only when the time is out: 4.2 shows 5 and 0.1 shows 1. The
    // upper bound keeps the integer cast in range and the digits well inside the buffer.
    const double whole = std::ceil(std::clamp(static_cast<double>(seconds), 0.0, 1e9));
    // Written every frame of the countdown, it changes once a second: the text is replaced only then.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(whole)).ptr;
    const std::string_view shown(digits, static_cast<size_t>(end - digits));
    if (text->GetText() != shown) text->SetText(std::string(shown));
}

// The offer comes down before payment starts, so it cannot expire meanwhile. Its stored end time
// stays, so the cooldown holds whether or not the payment succeeds.
void UIPlayerAlertsPresenter::OnChargeEnergy() {
    StopOffers();
    // Nothing is asked of the player that could not be delivered.
    if (!_player->GetInventoryController()) return;
    // Captured weakly, since a shared copy inside the callback would keep the flag alive past
    // Dispose and defeat the test.
    std::weak_ptr<bool> alive = _alive;
    _alertPayment->PayEnergy([this, alive] {
        if (!alive.expired()) ChargeEnergy();
    });
}

void UIPlayerAlertsPresenter::OnChargeOxygen() {
    StopOffers();
    if (!_player->GetPlayerPresenter()) return;
    std::weak_ptr<bool> alive = _alive;
    _alertPayment->PayOxygen([this, alive] {
        if (!alive.expired()) ChargeOxygen();
    });
}

// The presenter is looked up again because it may have gone between the tap and the payment's
// callback; then there is neither a refill nor an accepted event.
void UIPlayerAlertsPresenter::ChargeOxygen() {
    const std::shared_ptr<PlayerPresenter> presenter = _player->GetPlayerPresenter();
    if (!presenter) return;
    presenter->ChargeOxygen();
    OnAlertOxygenAcceptedEvent.Raise();
}

void UIPlayerAlertsPresenter::ChargeEnergy() {
    const std::shared_ptr<InventoryController> inventory = _player->GetInventoryController();
    if (!inventory) return;
    inventory->ChargeAll();
    OnAlertEnergyAcceptedEvent.Raise();
}

// Both checks call this first. Otherwise the visible flag of a countdown that died with its object
// would stay set and hold back later offers.
void UIPlayerAlertsPresenter::ForgetEndedOffer() {
    if ((_isOxygenOfferVisible || _isEnergyOfferVisible) && !_offerRoutine.IsRunning()) StopOffers();
}

}  // namespace game
