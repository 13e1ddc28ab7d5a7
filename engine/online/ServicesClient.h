#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/online/IServices.h"
#include "engine/online/WorkQueue.h"

namespace httplib {
class Client;
}

namespace engine::online {

struct ServicesSettings {
    // host:port of the services server (an "http://" prefix is accepted).
    std::string address = "127.0.0.1:7780";
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{10000};
};

// The game's client of the services server: every call is queued on one worker thread that keeps
// its HTTP connection alive; its task completes there (continue on the main thread with Then).
// The session token travels only in the Authorization header and is never logged.
class ServicesClient final : public IServicesCore,
                             public IAuthenticationService,
                             public ILobbyService,
                             public IRelayService {
public:
    static constexpr const char* DefaultProfile = "default";

    // `credential` identifies this installation (see OnlineServices); it must be valid.
    ServicesClient(ServicesSettings settings, std::string credential,
                   std::shared_ptr<TaskScheduler> scheduler);
    ~ServicesClient() override;

    // Ends the worker: queued calls fail with "The online services have shut down".
    void Shutdown();
    const ServicesSettings& Settings() const { return _settings; }

    ServicesState GetState() const override;
    Task<void> InitializeAsync() override;

    bool IsSignedIn() const override;
    std::string GetPlayerId() const override;
    std::string GetProfile() const override;
    void SwitchProfile(const std::string& profile) override;
    Task<void> SignInAnonymouslyAsync() override;
    void SignOut() override;

    Task<Lobby> CreateLobbyAsync(const std::string& name, int32_t maxPlayers,
                                 const CreateLobbyOptions& options) override;
    Task<Lobby> JoinLobbyByCodeAsync(const std::string& lobbyCode,
                                     const JoinLobbyByCodeOptions& options) override;
    Task<Lobby> GetLobbyAsync(const std::string& lobbyId) override;
    Task<Lobby> UpdateLobbyAsync(const std::string& lobbyId, const UpdateLobbyOptions& options) override;
    Task<void> DeleteLobbyAsync(const std::string& lobbyId) override;
    Task<void> RemovePlayerAsync(const std::string& lobbyId, const std::string& playerId) override;

    Task<Allocation> CreateAllocationAsync(int32_t maxConnections) override;
    Task<std::string> GetJoinCodeAsync(const std::string& allocationId) override;
    Task<JoinAllocation> JoinAllocationAsync(const std::string& joinCode) override;

private:
    struct Reply {
        int status = 0;
        std::string body;
    };

    // Queues `work` (run on the worker, may throw) and gives its task.
    template <class T, class Work>
    Task<T> Queue(Work work);

    // On the worker: one request; throws ServicesException for a failure of any kind.
    nlohmann::json Call(const std::string& method, const std::string& path, const nlohmann::json* body,
                        bool authorized);
    std::string BearerToken() const;

    const ServicesSettings _settings;
    const std::string _credential;
    const std::shared_ptr<TaskScheduler> _scheduler;

    mutable std::mutex _mutex;
    ServicesState _state = ServicesState::Uninitialized;
    std::string _profile = DefaultProfile;
    std::string _playerId;
    std::string _token;
    std::chrono::steady_clock::time_point _tokenExpiry{};

    // Used only on the worker thread.
    std::unique_ptr<httplib::Client> _http;
    bool _warmedUp = false;
    WorkQueue _worker;
};

}  // namespace engine::online
