/*
 * Signs the player in through the authentication interface and reports the outcome as an event
 * first, then to the caller's callback. Initialize answers at once when it can; otherwise
 * AuthorizeAsync runs an attempt that ends in Complete or Fail. If the service is destroyed while
 * an attempt is pending, neither is reached.
 */
#include "game/online/services/AuthService.h"

namespace game {

AuthService::AuthService(std::shared_ptr<AuthServiceData> data,
                         std::shared_ptr<engine::online::IAuthenticationService> auth)
    : _data(std::move(data)), _auth(std::move(auth)), _app(engine::Application::Require()) {}

void AuthService::Initialize(OnServiceComplete onComplete, OnServiceFailed onFailed) {
    if (_initialized) {
        if (onComplete) onComplete();
        return;
    }
    // An existing sign-in is adopted as it is, with no profile switch.
    if (_auth->IsSignedIn()) {
        Complete(onComplete);
        return;
    }
    AuthorizeAsync(std::move(onComplete), std::move(onFailed));
}

std::string AuthService::GetId() const { return _auth->GetPlayerId(); }

void AuthService::ChangeProfile() {
    // Missing settings count as randomizing switched off.
    if (!_data || !_data->RandomizeProfile()) return;
    const int32_t number = _app.GetRandom().Range(0, ProfileCount);
    _auth->SwitchProfile("profile_" + std::to_string(number));
}

void AuthService::AuthorizeAsync(OnServiceComplete onComplete, OnServiceFailed onFailed) {
    _exception = nullptr;
    engine::online::Task<void> attempt;
    try {
        // The switch must come before the sign-in, so that the sign-in uses the chosen profile.
        ChangeProfile();
        attempt = _auth->SignInAnonymouslyAsync();
    } catch (...) {
        _exception = std::current_exception();
        Fail(MessageOf(_exception), onFailed);
        return;
    }
    std::weak_ptr<AuthService> weak = weak_from_this();
    attempt.Then(
        [weak, onComplete = std::move(onComplete), onFailed = std::move(onFailed)](const auto& task) {
            const auto self = weak.lock();
            if (!self) return;
            try {
                task.Get();
            } catch (...) {
                self->_exception = std::current_exception();
                self->Fail(MessageOf(self->_exception), onFailed);
                return;
            }
            if (self->_auth->IsSignedIn())
                self->Complete(onComplete);
            else
                self->Fail(UnknownErrorMessage, onFailed);
        });
}

void AuthService::Complete(const OnServiceComplete& onComplete) {
    // Set before the event, so a listener that calls Initialize again gets its callback and does
    // not raise the event recursively.
    _initialized = true;
    OnAuthorizationCompleteEvent.Raise();
    if (onComplete) onComplete();
}

void AuthService::Fail(const std::string& message, const OnServiceFailed& onFailed) {
    OnAuthorizationFailedEvent.Raise(message);
    if (onFailed) onFailed(message);
}

}  // namespace game
