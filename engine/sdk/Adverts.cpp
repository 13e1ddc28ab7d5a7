/*
 * Plays out advert requests from a set of prepared outcomes instead of a real network. Build
 * creates the manager, whose IsReady and Show go back to the AdvertsSdk that owns it. Show raises
 * the opening event at once and queues the rest through Later, while Note records each stage with
 * its time. The manager must exist before Show runs, since the events are raised on it.
 */
#include "engine/sdk/Adverts.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace engine::sdk {

namespace {
constexpr const char* OutcomesAddress = "data/sdk/AdvertsSdk";
}

const char* ToString(AdType type) { return type == AdType::Rewarded ? "Rewarded" : "Interstitial"; }

bool AdvertsManager::IsReady(AdType type) const {
    const AdvertsSdkData& outcomes = _sdk.Outcomes();
    return type == AdType::Rewarded ? outcomes.rewardedReady : outcomes.interstitialReady;
}

void AdvertsManager::Show(AdType type) { _sdk.Show(type); }

AdvertsSdk::AdvertsSdk(Application& app) : _app(app), _deferred(app, "An advert event") {}

AdvertsSdk::~AdvertsSdk() = default;

AdvertsSdk& AdvertsSdk::Of(Application& app) { return app.Module<AdvertsSdk>(); }

// Loads on first use and keeps the result. Setting a null pointer makes the next call load again.
// Replacing the outcomes can free the object behind an earlier reference, so queued actions hold
// copies or call this anew.
const AdvertsSdkData& AdvertsSdk::Outcomes() {
    if (!_outcomes) _outcomes = LoadOutcomes<AdvertsSdkData>(_app, OutcomesAddress, "advert");
    return *_outcomes;
}

void AdvertsSdk::SetOutcomes(std::shared_ptr<AdvertsSdkData> outcomes) { _outcomes = std::move(outcomes); }

AdvertsManager& AdvertsSdk::Build(ConsentFlow flow,
                                  std::function<void(bool, const std::string&)> onInitialized) {
    // On a repeated build the new flow and callback are dropped: nothing is queued and that
    // onInitialized never runs.
    if (!_manager) {
        _manager.reset(new AdvertsManager(*this));
        Note("build");
        // The start-up, and the consent flow when the status is still undefined, finish on the
        // next frame: listeners that subscribe right after building hear about them.
        Later(0.0, [this, flow, onInitialized = std::move(onInitialized)] {
            // Set before onInitialized is called, so the callback can already read the status.
            // With the flow disabled the status stays as it was.
            if (flow.enabled) _consent = static_cast<ConsentStatus>(Outcomes().consentStatus);
            Note("initialized");
            if (onInitialized) onInitialized(true, "");
        });
    }
    return *_manager;
}

void AdvertsSdk::ShowConsentFlow(const ConsentFlow&, std::function<void()> onComplete) {
    Note("consent flow");
    Later(0.0, [this, onComplete = std::move(onComplete)] {
        _consent = static_cast<ConsentStatus>(Outcomes().consentStatus);
        if (onComplete) onComplete();
    });
}

void AdvertsSdk::Show(AdType type) {
    const AdvertsSdkData& outcomes = Outcomes();
    const std::string name = ToString(type);
    Note("show " + name);
    AdvertsManager& m = *_manager;
    const bool rewarded = type == AdType::Rewarded;
    // failToShow wins over readiness. On this path only the failed event follows, with no opening,
    // impression or closed event.
    if (outcomes.failToShow || !(rewarded ? outcomes.rewardedReady : outcomes.interstitialReady)) {
        Later(0.0, [this, name, rewarded] {
            Note("failed " + name);
            auto& manager = *_manager;
            (rewarded ? manager.OnRewardedFailedToShow : manager.OnInterstitialFailedToShow).Raise();
        });
        return;
    }
    Note("opened " + name);
    (rewarded ? m.OnRewardedOpening : m.OnInterstitialOpening).Raise();
    AdImpression impression;
    impression.priceAccuracy = static_cast<PriceAccuracy>(outcomes.priceAccuracy);
    impression.networkName = outcomes.networkName;
    impression.adUnitId = rewarded ? outcomes.rewardedUnit : outcomes.interstitialUnit;
    impression.adType = type;
    impression.revenue = outcomes.revenue;
    // The impression is captured by value, so it reports the outcomes as they were when the advert
    // was shown.
    Later(0.0, [this, impression, rewarded] {
        auto& manager = *_manager;
        (rewarded ? manager.OnRewardedImpression : manager.OnInterstitialImpression).Raise(impression);
    });
    const bool earned = outcomes.rewardEarned;
    // With showSeconds at 5, the impression is queued without delay and this runs 5 seconds after
    // the opening. A rewarded advert that earned its reward raises completed before closed, so a
    // listener can grant the reward before it handles the closing.
    Later(outcomes.showSeconds, [this, name, rewarded, earned] {
        auto& manager = *_manager;
        if (rewarded && earned) {
            Note("completed " + name);
            manager.OnRewardedCompleted.Raise();
        }
        Note("closed " + name);
        (rewarded ? manager.OnRewardedClosed : manager.OnInterstitialClosed).Raise();
    });
}

void AdvertsSdk::Note(std::string what) {
    _records.push_back({_app.GetClock().realtimeSinceStartup, std::move(what)});
}

}  // namespace engine::sdk
