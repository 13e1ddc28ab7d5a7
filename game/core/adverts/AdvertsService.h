#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/sdk/Adverts.h"
#include "game/core/adverts/AdvertsServiceData.h"
#include "game/core/adverts/ImpressionEvent.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/services/TimeScaleService.h"

namespace game {

// Interstitial and rewarded adverts over the advertising SDK, the player's advert consent
// (integer key "consent": 1 accepted, 0 refused, missing counts as accepted), game time paused
// while an advert is on screen, and paid impressions handed on for analytics.
//
// It lives for the whole run while its callers live in scenes, and some outcomes reach their
// callback a frame later: a caller whose presenter may be disposed by then passes a callback
// that holds it weakly.
class AdvertsService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<TimeScaleService, CoroutinesService, AdvertsServiceData>;

    static constexpr float RewardedTimeout = 2.0f;
    static constexpr const char* ConsentKey = "consent";
    static constexpr const char* PlatformName = "StandIn";

    AdvertsService(std::shared_ptr<TimeScaleService> timeScaleService,
                   std::shared_ptr<CoroutinesService> coroutinesService,
                   std::shared_ptr<AdvertsServiceData> data);

    engine::Event<bool> OnConsentChangedEvent;
    engine::Event<const ImpressionEvent&> OnAdImpressionEvent;

    void Initialize();
    void Dispose() override;

    bool IsConsentAccepted() const;
    void ShowChangeConsentFlow();
    bool IsProduction() const { return _data->Production(); }
    bool IsRewardedAvailable() const;
    bool IsInterstitialAvailable() const;
    void ShowRewarded(std::function<void()> onRewarded);
    void ShowInterstitial(std::function<void()> onClosed);
    // Runs the callback one frame later, on the shared routine service.
    void RunOnMainThread(std::function<void()> callback);

private:
    void OnBuilderInitialized(bool success, const std::string& error);
    void OnConsentComplete();
    void SaveConsent(bool accepted);
    void AddListeners();
    void RemoveListeners();
    void OnImpression(const engine::sdk::AdImpression& impression);

    void OnRewardedOpening();
    void OnRewardedFailedToShow();
    void OnRewardedCompleted();
    void OnRewardedClosed();
    void OnInterstitialOpening();
    void OnInterstitialFailedToShow();
    void OnInterstitialClosed();

    engine::Application& _app;
    std::shared_ptr<TimeScaleService> _timeScaleService;
    std::shared_ptr<CoroutinesService> _coroutinesService;
    std::shared_ptr<AdvertsServiceData> _data;
    engine::sdk::ConsentFlow _flow;
    engine::sdk::AdvertsManager* _mediation = nullptr;
    float _lastRewardedTime = 0.0f;
    bool _rewardedRequested = false;
    bool _rewardEarned = false;
    std::function<void()> _rewardedCallback;
    std::function<void()> _interstitialCallback;
    std::vector<engine::Subscription> _listeners;
    // Deferred steps run on the shared routine service, which outlives this service's users;
    // they check this before touching the service.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
