#pragma once

#include <string>

#include "engine/online/OnlineTypes.h"
#include "engine/online/Task.h"

// What the game asks of the online services, as four seams, so that game code can be tested
// against fakes and run against the real client (ServicesClient implements all four). Every call
// returns at once; its task completes on a worker, and a failure is a ServicesException whose
// message is the server's.
namespace engine::online {

enum class ServicesState : uint8_t { Uninitialized = 0, Initializing = 1, Initialized = 2 };

class IServicesCore {
public:
    virtual ~IServicesCore() = default;
    virtual ServicesState GetState() const = 0;
    // Reaches the server once; the state is Initialized when it answered.
    virtual Task<void> InitializeAsync() = 0;
};

class IAuthenticationService {
public:
    virtual ~IAuthenticationService() = default;
    virtual bool IsSignedIn() const = 0;
    // Empty until signed in.
    virtual std::string GetPlayerId() const = 0;
    virtual std::string GetProfile() const = 0;
    // The profile of the next sign-in ("default" until switched). A player is one device
    // credential under one profile. Throws ArgumentException for a malformed name and
    // InvalidOperationException while signed in.
    virtual void SwitchProfile(const std::string& profile) = 0;
    virtual Task<void> SignInAnonymouslyAsync() = 0;
    virtual void SignOut() = 0;
};

class ILobbyService {
public:
    virtual ~ILobbyService() = default;
    virtual Task<Lobby> CreateLobbyAsync(const std::string& name, int32_t maxPlayers,
                                         const CreateLobbyOptions& options) = 0;
    virtual Task<Lobby> JoinLobbyByCodeAsync(const std::string& lobbyCode,
                                             const JoinLobbyByCodeOptions& options) = 0;
    virtual Task<Lobby> GetLobbyAsync(const std::string& lobbyId) = 0;
    virtual Task<Lobby> UpdateLobbyAsync(const std::string& lobbyId, const UpdateLobbyOptions& options) = 0;
    virtual Task<void> DeleteLobbyAsync(const std::string& lobbyId) = 0;
    virtual Task<void> RemovePlayerAsync(const std::string& lobbyId, const std::string& playerId) = 0;
};

class IRelayService {
public:
    virtual ~IRelayService() = default;
    // An allocation for this many clients (the host not counted).
    virtual Task<Allocation> CreateAllocationAsync(int32_t maxConnections) = 0;
    virtual Task<std::string> GetJoinCodeAsync(const std::string& allocationId) = 0;
    virtual Task<JoinAllocation> JoinAllocationAsync(const std::string& joinCode) = 0;
};

}  // namespace engine::online
