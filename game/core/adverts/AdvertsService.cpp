/*
 * Runs adverts through the SDK's mediation object and turns its events into game effects: pausing
 * and resuming time, calling the caller back, storing consent and raising impressions. Initialize
 * announces the stored consent, builds the mediation and connects the listeners; until then
 * nothing can be shown. Each show call stores one callback, which the later closed or failed event
 * takes out again. Work put off to the next frame checks the _alive token first, and Dispose drops
 * that token.
 */
#include "game/core/adverts/AdvertsService.h"

#include "engine/routines/Routine.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/time/Time.h"

namespace game {

namespace {

// The callback is taken by value so that the coroutine's own frame keeps it over the wait; a
// reference could dangle by the next frame. An empty callback is skipped.
engine::Routine RunCallbackRoutine(std::function<void()> callback) {
    co_await engine::NextFrame();
    if (callback) callback();
}

}  // namespace

AdvertsService::AdvertsService(std::shared_ptr<TimeScaleService> timeScaleService,
                               std::shared_ptr<CoroutinesService> coroutinesService,
                               std::shared_ptr<AdvertsServiceData> data)
    : _app(engine::Application::Require()),
      _timeScaleService(std::move(timeScaleService)),
      _coroutinesService(std::move(coroutinesService)),
      _data(std::move(data)) {
    // The handlers below touch game state without a lock, so the SDK is told to raise its events
    // on the main thread before anything is built. The same _flow later serves both the first
    // build and ShowChangeConsentFlow.
    engine::sdk::AdvertsSdk::Of(_app).SetEventsOnMainThread(true);
    _flow.enabled = true;
    _flow.privacyPolicyUrl = _data->PrivacyUrl();
}

void AdvertsService::Initialize() {
    // Raised on every call, ahead of the guard, so a repeated Initialize announces the consent
    // again but builds and connects nothing new. Subscribers must already be connected to hear it.
    OnConsentChangedEvent.Raise(IsConsentAccepted());
    if (_mediation) return;
    std::weak_ptr<bool> alive = _alive;
    _mediation =
        &engine::sdk::AdvertsSdk::Of(_app).Build(_flow, [this, alive](bool success, const std::string& e) {
            if (!alive.expired()) OnBuilderInitialized(success, e);
        });
    // Has to follow the assignment of _mediation, since AddListeners returns at once while it is
    // null.
    AddListeners();
}

void AdvertsService::Dispose() {
    // Once the listeners are gone no new SDK event arrives, and dropping the token, whose only
    // owner is this service, turns the waiting guarded steps into no-ops.
    RemoveListeners();
    _alive.reset();
}

bool AdvertsService::IsConsentAccepted() const {
    return _app.Module<engine::storage::DeviceStorage>().Store().GetInt(ConsentKey, 1) == 1;
}

void AdvertsService::ShowChangeConsentFlow() {
    std::weak_ptr<bool> alive = _alive;
    engine::sdk::AdvertsSdk::Of(_app).ShowConsentFlow(_flow, [this, alive] {
        if (!alive.expired()) OnConsentComplete();
    });
}

bool AdvertsService::IsRewardedAvailable() const {
    return _data->Production() && _mediation && _mediation->IsReady(engine::sdk::AdType::Rewarded);
}

bool AdvertsService::IsInterstitialAvailable() const {
    return _data->Production() && _mediation && _mediation->IsReady(engine::sdk::AdType::Interstitial);
}

void AdvertsService::ShowRewarded(std::function<void()> onRewarded) {
    if (!_mediation) return;
    const float now = engine::Time::GameTime();
    // The call is ignored and its callback dropped up to and including two seconds after the last
    // accepted request: after one at 10.0, a call at 12.0 is refused and one at 12.1 passes.
    // _rewardedRequested lets the very first request through even when game time is still below 2.
    if (_rewardedRequested && now <= _lastRewardedTime + RewardedTimeout) return;
    _rewardedRequested = true;
    _lastRewardedTime = now;
    _rewardEarned = false;
    _rewardedCallback = std::move(onRewarded);
    _mediation->Show(engine::sdk::AdType::Rewarded);
}

void AdvertsService::ShowInterstitial(std::function<void()> onClosed) {
    // With no advert to show, onClosed still runs, but a frame later and never inside this call,
    // so the caller's flow goes on either way.
    if (!_mediation || !IsInterstitialAvailable()) {
        RunOnMainThread(std::move(onClosed));
        return;
    }
    _interstitialCallback = std::move(onClosed);
    _mediation->Show(engine::sdk::AdType::Interstitial);
}

void AdvertsService::RunOnMainThread(std::function<void()> callback) {
    _coroutinesService->StartCoroutine(RunCallbackRoutine(std::move(callback)));
}

// Both arguments are ignored: consent is read and stored whether or not the build succeeded.
void AdvertsService::OnBuilderInitialized(bool, const std::string&) { OnConsentComplete(); }

void AdvertsService::OnConsentComplete() {
    // Every status except Denied counts as accepted. The result is saved before the event is
    // raised, so a handler that calls IsConsentAccepted reads the new value.
    const bool accepted =
        engine::sdk::AdvertsSdk::Of(_app).GetConsentStatus() != engine::sdk::ConsentStatus::Denied;
    SaveConsent(accepted);
    OnConsentChangedEvent.Raise(accepted);
}

void AdvertsService::SaveConsent(bool accepted) {
    auto& store = _app.Module<engine::storage::DeviceStorage>().Store();
    store.SetInt(ConsentKey, accepted ? 1 : 0);
    store.Save();
}

void AdvertsService::AddListeners() {
    if (!_mediation) return;
    auto& m = *_mediation;
    _listeners.push_back(m.OnRewardedOpening.Connect(this, &AdvertsService::OnRewardedOpening));
    _listeners.push_back(m.OnRewardedFailedToShow.Connect(this, &AdvertsService::OnRewardedFailedToShow));
    _listeners.push_back(m.OnRewardedCompleted.Connect(this, &AdvertsService::OnRewardedCompleted));
    _listeners.push_back(m.OnRewardedClosed.Connect(this, &AdvertsService::OnRewardedClosed));
    _listeners.push_back(m.OnRewardedImpression.Connect(this, &AdvertsService::OnImpression));
    _listeners.push_back(m.OnInterstitialOpening.Connect(this, &AdvertsService::OnInterstitialOpening));
    _listeners.push_back(
        m.OnInterstitialFailedToShow.Connect(this, &AdvertsService::OnInterstitialFailedToShow));
    _listeners.push_back(m.OnInterstitialClosed.Connect(this, &AdvertsService::OnInterstitialClosed));
    _listeners.push_back(m.OnInterstitialImpression.Connect(this, &AdvertsService::OnImpression));
}

void AdvertsService::RemoveListeners() { _listeners.clear(); }

void AdvertsService::OnRewardedOpening() { _timeScaleService->Pause(); }

// Only notes the reward; the callback waits for the closed event, so the game is running again
// when the reward is given.
void AdvertsService::OnRewardedCompleted() { _rewardEarned = true; }

void AdvertsService::OnRewardedClosed() {
    // Read now rather than in the deferred step, because a new ShowRewarded within that frame
    // would reset the flag. Closing without a reward discards the callback uncalled.
    const bool earned = std::exchange(_rewardEarned, false);
    std::weak_ptr<bool> alive = _alive;
    RunOnMainThread([this, alive, earned] {
        if (alive.expired()) return;
        _timeScaleService->Play();
        // Emptied before the call so that the callback may itself request another advert without
        // its new callback being wiped.
        auto callback = std::exchange(_rewardedCallback, nullptr);
        if (earned && callback) callback();
    });
}

void AdvertsService::OnRewardedFailedToShow() {
    _rewardedCallback = nullptr;
    std::weak_ptr<bool> alive = _alive;
    RunOnMainThread([this, alive] {
        if (!alive.expired()) _timeScaleService->Play();
    });
}

void AdvertsService::OnInterstitialOpening() { _timeScaleService->Pause(); }

void AdvertsService::OnInterstitialClosed() {
    _timeScaleService->Play();
    if (auto callback = std::exchange(_interstitialCallback, nullptr)) callback();
}

// Unlike a failed rewarded advert, a failed interstitial still runs its callback, one frame later.
void AdvertsService::OnInterstitialFailedToShow() {
    std::weak_ptr<bool> alive = _alive;
    RunOnMainThread([this, alive] {
        if (alive.expired()) return;
        _timeScaleService->Play();
        if (auto callback = std::exchange(_interstitialCallback, nullptr)) callback();
    });
}

void AdvertsService::OnImpression(const engine::sdk::AdImpression& impression) {
    std::weak_ptr<bool> alive = _alive;
    // The impression is captured by value because the SDK's reference may be gone by the next
    // frame. Those with an undisclosed price are dropped, as are all while no one listens.
    RunOnMainThread([this, alive, impression] {
        if (alive.expired()) return;
        if (impression.priceAccuracy == engine::sdk::PriceAccuracy::Undisclosed ||
            OnAdImpressionEvent.Empty())
            return;
        ImpressionEvent event;
        event.Platform = PlatformName;
        event.Source = impression.networkName;
        event.UnitName = impression.adUnitId;
        event.Format = engine::sdk::ToString(impression.adType);
        event.Currency = "USD";
        event.Value = impression.revenue;
        OnAdImpressionEvent.Raise(event);
    });
}

}  // namespace game
