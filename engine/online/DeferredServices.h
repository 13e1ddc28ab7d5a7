#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Application.h"
#include "engine/online/IServices.h"

namespace engine::online {

class ServicesClient;

// The four seams of the online services, served by the application's client made on the first
// call rather than when the seams are handed out, so that services built at start-up cost a run
// that never goes online nothing (no worker thread, no device credential). The first call is on
// the main thread (the client is made there); later ones may come from any thread.
class DeferredServices final : public IServicesCore,
                               public IAuthenticationService,
                               public ILobbyService,
                               public IRelayService {
public:
    explicit DeferredServices(Application& app) : _app(&app) {}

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

    // Whether the client has been made.
    bool IsClientMade() const;

private:
    std::shared_ptr<ServicesClient> Client() const;

    Application* _app;
    mutable std::mutex _mutex;
    mutable std::shared_ptr<ServicesClient> _client;
};

}  // namespace engine::online
