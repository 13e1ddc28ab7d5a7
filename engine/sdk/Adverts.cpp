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

AdvertsSdk::AdvertsSdk(Application& app) : _app(app) {
    std::weak_ptr<bool> alive = _alive;
    app.AddPhaseHook(FramePhase::Update, [this, alive] {
        if (!alive.expired()) Advance();
    });
}

AdvertsSdk::~AdvertsSdk() = default;

AdvertsSdk& AdvertsSdk::Of(Application& app) { return app.Module<AdvertsSdk>(); }

const AdvertsSdkData& AdvertsSdk::Outcomes() {
    if (!_outcomes) {
        auto& assets = _app.Module<AssetDatabase>();
        try {
            if (assets.Exists(OutcomesAddress))
                _outcomes = assets.LoadDataAsset<AdvertsSdkData>(OutcomesAddress);
        } catch (...) {
            LogCurrentException("[sdk] Loading the advert outcomes");
        }
        if (!_outcomes) _outcomes = std::make_shared<AdvertsSdkData>();
    }
    return *_outcomes;
}

void AdvertsSdk::SetOutcomes(std::shared_ptr<AdvertsSdkData> outcomes) { _outcomes = std::move(outcomes); }

AdvertsManager& AdvertsSdk::Build(ConsentFlow flow,
                                  std::function<void(bool, const std::string&)> onInitialized) {
    if (!_manager) {
        _manager.reset(new AdvertsManager(*this));
        Note("build");
        // The start-up, and the consent flow when the status is still undefined, finish on the
        // next frame: listeners that subscribe right after building hear about them.
        Later(0.0, [this, flow, onInitialized = std::move(onInitialized)] {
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
    Later(0.0, [this, impression, rewarded] {
        auto& manager = *_manager;
        (rewarded ? manager.OnRewardedImpression : manager.OnInterstitialImpression).Raise(impression);
    });
    const bool earned = outcomes.rewardEarned;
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

void AdvertsSdk::Later(double seconds, std::function<void()> action) {
    const Clock& clock = _app.GetClock();
    _pending.push_back({clock.realtimeSinceStartup + seconds, clock.frameCount + 1, std::move(action)});
}

void AdvertsSdk::Note(std::string what) {
    _records.push_back({_app.GetClock().realtimeSinceStartup, std::move(what)});
}

void AdvertsSdk::Advance() {
    if (_pending.empty()) return;
    const double now = _app.GetClock().realtimeSinceStartup;
    const int64_t frame = _app.GetClock().frameCount;
    // Due actions in the order they were scheduled; an action may schedule more (run later).
    std::vector<Pending> due;
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].due <= now && _pending[i].frame <= frame) {
            due.push_back(std::move(_pending[i]));
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (auto& p : due) {
        try {
            p.action();
        } catch (...) {
            LogCurrentException("[sdk] An advert event");
        }
    }
}

}  // namespace engine::sdk
