/*
 * Passes events to the analytics SDK, holding them back until its dependency check has finished.
 * Every LogEvent overload builds an Event and gives it to AddMessage, which queues, sends or drops
 * it according to two flags in the shared state. The check's completion sets those flags and
 * empties the queue under the same lock. Adverts feed in through two subscriptions made at
 * construction: consent switches collection, and impressions are logged like any other event.
 */
#include "game/core/analytics/AnalyticsService.h"

#include "engine/core/Application.h"

namespace game {

using engine::sdk::AnalyticsParameter;
using engine::sdk::AnalyticsSdk;
using engine::sdk::DependencyStatus;

// Subscribing here rather than in Initialize matters for order: AdvertsService raises the stored
// consent from its own Initialize, and this service must exist by then to hear it, or collection
// stays off until the next change.
AnalyticsService::AnalyticsService(std::shared_ptr<AdvertsService> advertsService)
    : _advertsService(std::move(advertsService)),
      _shared(std::make_shared<Shared>(AnalyticsSdk::Of(engine::Application::Require()))) {
    _subscriptions.push_back(
        _advertsService->OnAdImpressionEvent.Connect(this, &AnalyticsService::OnAdImpression));
    _subscriptions.push_back(
        _advertsService->OnConsentChangedEvent.Connect(this, &AnalyticsService::OnConsentChanged));
}

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::Initialize() {
    if (_initialized) return;
    _initialized = true;
    // The lambda captures the weak state and not this, which is why the completion is a static
    // function.
    std::weak_ptr<Shared> weak = _shared;
    _shared->_sdk.CheckDependenciesAsync(
        [weak](DependencyStatus status) { OnDependenciesChecked(weak, status); });
}

// Ends only the advert subscriptions. The shared state remains until destruction, so a running
// check still completes and LogEvent still works.
void AnalyticsService::Dispose() { _subscriptions.clear(); }

void AnalyticsService::OnDependenciesChecked(const std::weak_ptr<Shared>& weak, DependencyStatus status) {
    // On the check's worker thread.
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) return;
    // Declared after the shared pointer so that it is destroyed first: the mutex is unlocked
    // before this function can release what may be the last reference to the state that contains
    // it.
    std::lock_guard lock(shared->_mutex);
    if (status != DependencyStatus::Available) {
        shared->_isAvailable = false;
        // Ready but not available is the lasting "drop" state: AddMessage then neither queues nor
        // sends.
        shared->_isReady = true;
        ClearQueue(*shared);
        return;
    }
    // Applied before the queue goes out, so the waiting events are sent under the player's latest
    // choice; without any consent it is false.
    shared->_sdk.SetAnalyticsCollectionEnabled(shared->_collect);
    shared->_isAvailable = true;
    shared->_isReady = true;
    SendQueue(*shared);
}

void AnalyticsService::OnConsentChanged(bool accepted) { SetState(accepted); }

void AnalyticsService::SetState(bool collect) {
    std::lock_guard lock(_shared->_mutex);
    _shared->_collect = collect;
    // Before the check has completed the choice is only stored, and the completion applies it.
    if (_shared->_isReady && _shared->_isAvailable) _shared->_sdk.SetAnalyticsCollectionEnabled(collect);
}

void AnalyticsService::LogEvent(const std::string& name) {
    AddMessage(Event{name, ParamSource::None, {}, {}});
}

// The type of the value picks the Param constructor, which records the matching kind; SendMessage
// later reads only that kind's field. The three overloads below work the same way.
void AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName, double value) {
    AddMessage(Event{name, ParamSource::One, Param(parameterName, value), {}});
}

void AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName, int32_t value) {
    AddMessage(Event{name, ParamSource::One, Param(parameterName, value), {}});
}

void AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    AddMessage(Event{name, ParamSource::One, Param(parameterName, value), {}});
}

void AnalyticsService::LogEvent(const std::string& name, const std::string& parameterName,
                                const std::string& value) {
    AddMessage(Event{name, ParamSource::One, Param(parameterName, value), {}});
}

// Parameters are converted here, before AddMessage takes the lock, so the lock is held no longer
// than needed. An empty list is still sent as an Array event with no parameters.
void AnalyticsService::LogEvent(const std::string& name, const std::vector<Param>& parameters) {
    std::vector<AnalyticsParameter> converted;
    converted.reserve(parameters.size());
    for (const Param& p : parameters) converted.push_back(Convert(p));
    AddMessage(Event{name, ParamSource::Array, {}, std::move(converted)});
}

void AnalyticsService::AddMessage(Event ev) {
    // Held during sending as well, which keeps the order of events across threads. The mutex is
    // not recursive, so nothing called from SendMessage may log through this service on the same
    // thread.
    std::lock_guard lock(_shared->_mutex);
    if (!_shared->_isReady) {
        _shared->_events.push_back(std::move(ev));
        return;
    }
    if (_shared->_isAvailable) SendMessage(*_shared, ev);
}

AnalyticsParameter AnalyticsService::Convert(const Param& parameter) {
    switch (parameter.ParameterType) {
        case EventParamType::Int:
            return AnalyticsParameter::Integer(parameter.ParameterName, parameter.IntValue);
        case EventParamType::Long:
            return AnalyticsParameter::Integer(parameter.ParameterName, parameter.LongValue);
        case EventParamType::Double:
            return AnalyticsParameter::Floating(parameter.ParameterName, parameter.DoubleValue);
        // String, None and Parameters all end here, so a default-made Param goes out as an empty
        // string under an empty name.
        default:
            return AnalyticsParameter::String(parameter.ParameterName, parameter.StringValue);
    }
}

void AnalyticsService::SendMessage(Shared& shared, const Event& ev) {
    AnalyticsSdk& sdk = shared._sdk;
    switch (ev.ParamSource) {
        case ParamSource::Array:
            sdk.LogEvent(ev.Name, ev.Parameters);
            break;
        case ParamSource::One: {
            const Param& p = ev.Parameter;
            // Each case passes a field of a different C++ type, and that type selects the SDK
            // overload.
            switch (p.ParameterType) {
                case EventParamType::Double:
                    sdk.LogEvent(ev.Name, p.ParameterName, p.DoubleValue);
                    break;
                case EventParamType::Int:
                    sdk.LogEvent(ev.Name, p.ParameterName, p.IntValue);
                    break;
                case EventParamType::Long:
                    sdk.LogEvent(ev.Name, p.ParameterName, p.LongValue);
                    break;
                default:
                    sdk.LogEvent(ev.Name, p.ParameterName, p.StringValue);
                    break;
            }
            break;
        }
        default:
            sdk.LogEvent(ev.Name);
            break;
    }
}

void AnalyticsService::SendQueue(Shared& shared) {
    // Front to back, so events leave in the order they were logged; the queue is cleared only
    // after the last one.
    for (const Event& ev : shared._events) SendMessage(shared, ev);
    ClearQueue(shared);
}

void AnalyticsService::ClearQueue(Shared& shared) { shared._events.clear(); }

// Uses the list overload, so an impression seen before the check completes waits in the queue too.
// The value is a double and stays a number; the other parameters are sent as strings.
void AnalyticsService::OnAdImpression(const ImpressionEvent& impression) {
    LogEvent("ad_impression", {
                                  Param("ad_platform", impression.Platform),
                                  Param("ad_source", impression.Source),
                                  Param("ad_unit_name", impression.UnitName),
                                  Param("ad_format", impression.Format),
                                  Param("currency", impression.Currency),
                                  Param("value", impression.Value),
                              });
}

// Drops to 0 at the completion, whatever its outcome, and stays there, because _isReady is never
// reset.
size_t AnalyticsService::QueuedCount() const {
    std::lock_guard lock(_shared->_mutex);
    return _shared->_events.size();
}

}  // namespace game
