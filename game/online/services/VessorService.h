#pragma once

#include <exception>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/online/IServices.h"
#include "game/online/services/ServiceCallbacks.h"

namespace game {

// Makes sure the online services core is initialised, once per run; later calls only confirm it.
// Reports through the callbacks of each call and its own events; never throws to the caller.
class VessorService : public std::enable_shared_from_this<VessorService> {
public:
    using Inject = engine::di::Inject<engine::online::IServicesCore>;

    explicit VessorService(std::shared_ptr<engine::online::IServicesCore> core);

    engine::Event<> OnInitializationCompleteEvent;
    engine::Event<const std::string&> OnInitializationFailedEvent;

    // Exactly one of the two is called: at once, or when the attempt ends (on the main thread).
    void Initialize(OnServiceComplete onComplete, OnServiceFailed onFailed);

    bool IsInitialized() const { return _initialized; }
    bool HasException() const { return _exception != nullptr; }
    std::exception_ptr GetLastException() const { return _exception; }

private:
    void InitializeAsync(OnServiceComplete onComplete, OnServiceFailed onFailed);
    void Complete(const OnServiceComplete& onComplete);
    void Fail(const std::string& message, const OnServiceFailed& onFailed);

    std::shared_ptr<engine::online::IServicesCore> _core;
    bool _initialized = false;
    std::exception_ptr _exception;
};

}  // namespace game
