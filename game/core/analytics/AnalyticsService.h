#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/sdk/Analytics.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/adverts/ImpressionEvent.h"
#include "game/core/analytics/AnalyticsEvent.h"

namespace game {

// Named events with parameters for the analytics SDK. The SDK may be used only once its
// dependency check has completed: events logged before wait in a queue (without limit), and
// the check's outcome decides whether they are then sent or dropped. Collection follows the
// player's advert consent, which stays off until a consent arrives; paid advert impressions
// become "ad_impression".
//
// The check completes on a worker thread while the main thread goes on logging. One lock
// guards the queue and the flags, and the completion sends the queue while holding it, so
// every event logged before the completion is sent once and in order, every later one after
// them, and nothing joins the queue while it is sent. The completion holds the shared state
// weakly, so the service may go while the check still runs.
class AnalyticsService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<AdvertsService>;

    explicit AnalyticsService(std::shared_ptr<AdvertsService> advertsService);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Starts the SDK's dependency check and returns at once. Once only.
    void Initialize();
    void Dispose() override;

    void OnConsentChanged(bool accepted);
    // Collection on or off: at once when the SDK is ready and available, else at the check's
    // completion.
    void SetState(bool collect);

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName, double value);
    void LogEvent(const std::string& name, const std::string& parameterName, int32_t value);
    void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    void LogEvent(const std::string& name, const std::vector<Param>& parameters);

    // Queued while the check runs; sent at once when the SDK is available; dropped when not.
    void AddMessage(Event ev);

    // Int and Long become a 64-bit integer, Double a floating-point value, anything else the
    // string value.
    static engine::sdk::AnalyticsParameter Convert(const Param& parameter);

    void OnAdImpression(const ImpressionEvent& impression);

    // Events waiting for the check (diagnostics).
    size_t QueuedCount() const;

private:
    // What the main thread and the check's completion share, under one lock.
    struct Shared {
        explicit Shared(engine::sdk::AnalyticsSdk& sdk) : _sdk(sdk) {}
        engine::sdk::AnalyticsSdk& _sdk;
        mutable std::mutex _mutex;
        std::deque<Event> _events;
        bool _isAvailable = false;
        bool _isReady = false;
        bool _collect = false;
    };

    static void OnDependenciesChecked(const std::weak_ptr<Shared>& weak,
                                      engine::sdk::DependencyStatus status);
    // With the lock held.
    static void SendMessage(Shared& shared, const Event& ev);
    static void SendQueue(Shared& shared);
    static void ClearQueue(Shared& shared);

    std::shared_ptr<AdvertsService> _advertsService;
    std::shared_ptr<Shared> _shared;
    std::vector<engine::Subscription> _subscriptions;
    bool _initialized = false;
};

}  // namespace game
