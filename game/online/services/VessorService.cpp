/*
 * Brings up the online services core and reports the outcome as an event, then through the
 * caller's callback. Initialize confirms at once if the core is ready; otherwise InitializeAsync
 * starts an attempt, and its continuation picks Complete or Fail.
 */
#include "game/online/services/VessorService.h"

namespace game {

using engine::online::ServicesState;

VessorService::VessorService(std::shared_ptr<engine::online::IServicesCore> core) : _core(std::move(core)) {}

void VessorService::Initialize(OnServiceComplete onComplete, OnServiceFailed onFailed) {
    // After a success only the callback runs; the event is not raised again.
    if (_initialized) {
        if (onComplete) onComplete();
        return;
    }
    // The core may have been initialised elsewhere, in which case no second attempt is started.
    if (_core->GetState() == ServicesState::Initialized) {
        Complete(onComplete);
        return;
    }
    InitializeAsync(std::move(onComplete), std::move(onFailed));
}

void VessorService::InitializeAsync(OnServiceComplete onComplete, OnServiceFailed onFailed) {
    // Forgets an earlier failure, so HasException speaks of the latest attempt.
    _exception = nullptr;
    engine::online::Task<void> attempt;
    try {
        attempt = _core->InitializeAsync();
    } catch (...) {
        _exception = std::current_exception();
        Fail(MessageOf(_exception), onFailed);
        return;
    }
    std::weak_ptr<VessorService> weak = weak_from_this();
    attempt.Then(
        [weak, onComplete = std::move(onComplete), onFailed = std::move(onFailed)](const auto& task) {
            const auto self = weak.lock();
            if (!self) return;
            // Only the platform's call is covered: a listener or callback that throws below is not
            // turned into a failure report.
            try {
                task.Get();
            } catch (...) {
                self->_exception = std::current_exception();
                self->Fail(MessageOf(self->_exception), onFailed);
                return;
            }
            // A task that ends without throwing is not proof enough, so the core's state decides.
            // A failure found here leaves _exception null.
            if (self->_core->GetState() == ServicesState::Initialized)
                self->Complete(onComplete);
            else
                self->Fail(UnknownErrorMessage, onFailed);
        });
}

void VessorService::Complete(const OnServiceComplete& onComplete) {
    _initialized = true;
    OnInitializationCompleteEvent.Raise();
    if (onComplete) onComplete();
}

void VessorService::Fail(const std::string& message, const OnServiceFailed& onFailed) {
    OnInitializationFailedEvent.Raise(message);
    if (onFailed) onFailed(message);
}

}  // namespace game
