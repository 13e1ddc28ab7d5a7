#pragma once

#include <exception>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/online/IServices.h"
#include "game/online/services/AuthServiceData.h"
#include "game/online/services/ServiceCallbacks.h"

namespace game {

// Signs the player in anonymously, once per run, optionally under a random profile, and gives
// out the signed-in player id. Reports like VessorService; never throws to the caller.
class AuthService : public std::enable_shared_from_this<AuthService> {
public:
    using Inject = engine::di::Inject<AuthServiceData, engine::online::IAuthenticationService>;

    static constexpr const char* ProfileFormat = "profile_{0}";
    // The profile number is drawn from [0, ProfileCount): 99 names, profile_0 to profile_98.
    static constexpr int32_t ProfileCount = 99;

    AuthService(std::shared_ptr<AuthServiceData> data,
                std::shared_ptr<engine::online::IAuthenticationService> auth);

    engine::Event<> OnAuthorizationCompleteEvent;
    engine::Event<const std::string&> OnAuthorizationFailedEvent;

    void Initialize(OnServiceComplete onComplete, OnServiceFailed onFailed);
    std::string GetId() const;
    // With randomizeProfile set, switches to a random profile; otherwise does nothing.
    void ChangeProfile();

    bool IsInitialized() const { return _initialized; }
    bool HasException() const { return _exception != nullptr; }
    std::exception_ptr GetLastException() const { return _exception; }

private:
    void AuthorizeAsync(OnServiceComplete onComplete, OnServiceFailed onFailed);
    void Complete(const OnServiceComplete& onComplete);
    void Fail(const std::string& message, const OnServiceFailed& onFailed);

    std::shared_ptr<AuthServiceData> _data;
    std::shared_ptr<engine::online::IAuthenticationService> _auth;
    // The random source of the application that built this service.
    engine::Application& _app;
    bool _initialized = false;
    std::exception_ptr _exception;
};

}  // namespace game
