#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/sdk/AdvertsSdkData.h"
#include "engine/sdk/StandIn.h"

namespace engine::sdk {

enum class ConsentStatus : int32_t { Undefined = 0, Accepted = 1, Denied = 2 };
enum class PriceAccuracy : int32_t { Floor = 0, Bid = 1, Undisclosed = 2 };
enum class AdType : int32_t { Interstitial = 0, Rewarded = 1 };

const char* ToString(AdType type);

// What a paid impression reports.
struct AdImpression {
    PriceAccuracy priceAccuracy = PriceAccuracy::Floor;
    std::string networkName;
    std::string adUnitId;
    AdType adType = AdType::Interstitial;
    double revenue = 0.0;
};

// A consent dialog: shown by the SDK at start-up when it needs one, and again on demand.
struct ConsentFlow {
    bool enabled = true;
    std::string privacyPolicyUrl;
};

// The advert manager once built: per-type readiness and show, and the nine events, raised on
// the main thread in the frame's Update phase.
class AdvertsManager {
public:
    engine::Event<> OnRewardedOpening;
    engine::Event<> OnRewardedFailedToShow;
    engine::Event<> OnRewardedCompleted;
    engine::Event<> OnRewardedClosed;
    engine::Event<const AdImpression&> OnRewardedImpression;
    engine::Event<> OnInterstitialOpening;
    engine::Event<> OnInterstitialFailedToShow;
    engine::Event<> OnInterstitialClosed;
    engine::Event<const AdImpression&> OnInterstitialImpression;

    bool IsReady(AdType type) const;
    void Show(AdType type);

private:
    friend class AdvertsSdk;
    explicit AdvertsManager(class AdvertsSdk& sdk) : _sdk(sdk) {}
    class AdvertsSdk& _sdk;
};

// The advertising SDK of one application, as a stand-in: it answers from AdvertsSdkData and
// records every request and what came of it, so that tests and the runner's log can see them.
class AdvertsSdk {
public:
    struct Record {
        double realTime;
        std::string what;  // "build", "show Rewarded", "opened Rewarded", "closed Rewarded", ...
    };

    explicit AdvertsSdk(Application& app);
    ~AdvertsSdk();

    static AdvertsSdk& Of(Application& app);

    // The answers; loaded from "data/sdk/AdvertsSdk" on first use unless set.
    const AdvertsSdkData& Outcomes();
    void SetOutcomes(std::shared_ptr<AdvertsSdkData> outcomes);

    // Settings: events delivered on the main thread (they always are here), and the consent
    // status the SDK holds.
    void SetEventsOnMainThread(bool onMainThread) { _eventsOnMainThread = onMainThread; }
    ConsentStatus GetConsentStatus() const { return _consent; }

    // Builds the manager; `onInitialized(success, error)` and the consent flow's outcome come
    // on a later frame, as on a device. A second build returns the same manager.
    AdvertsManager& Build(ConsentFlow flow, std::function<void(bool, const std::string&)> onInitialized);
    AdvertsManager* Manager() { return _manager.get(); }
    // Shows the consent flow; `onComplete` runs on a later frame with the status set.
    void ShowConsentFlow(const ConsentFlow& flow, std::function<void()> onComplete);

    const std::vector<Record>& Records() const { return _records; }

private:
    friend class AdvertsManager;
    void Show(AdType type);
    void Later(double seconds, std::function<void()> action) { _deferred.Later(seconds, std::move(action)); }
    void Note(std::string what);

    Application& _app;
    std::shared_ptr<AdvertsSdkData> _outcomes;
    std::unique_ptr<AdvertsManager> _manager;
    ConsentStatus _consent = ConsentStatus::Undefined;
    bool _eventsOnMainThread = false;
    DeferredActions _deferred;
    std::vector<Record> _records;
};

}  // namespace engine::sdk
