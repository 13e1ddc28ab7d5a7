/*
 * Forwards each service call to one shared client, which is fetched from the application's
 * OnlineServices when first needed and cached here. The mutex covers only the fetching and reading
 * of that cached pointer; the forwarded call itself runs after the lock is released. Tasks come
 * back exactly as the client returned them.
 */
#include "engine/online/DeferredServices.h"

#include "engine/online/OnlineServices.h"

namespace engine::online {

// Returns a counted copy, so the client stays alive for the forwarded call without the lock. The
// mutex belongs to this object, while OnlineServices::GetClient takes none, which is why the first
// call must stay on the main thread. If making the client throws, _client stays null and the next
// call tries again.
std::shared_ptr<ServicesClient> DeferredServices::Client() const {
    std::lock_guard lock(_mutex);
    if (!_client) _client = _app->Module<OnlineServices>().GetClient();
    return _client;
}

// Looks without making the client, unlike the forwarding calls.
bool DeferredServices::IsClientMade() const {
    std::lock_guard lock(_mutex);
    return _client != nullptr;
}

// Even a plain query such as this one makes the client when there is none.
ServicesState DeferredServices::GetState() const { return Client()->GetState(); }
Task<void> DeferredServices::InitializeAsync() { return Client()->InitializeAsync(); }

bool DeferredServices::IsSignedIn() const { return Client()->IsSignedIn(); }
std::string DeferredServices::GetPlayerId() const { return Client()->GetPlayerId(); }
std::string DeferredServices::GetProfile() const { return Client()->GetProfile(); }
void DeferredServices::SwitchProfile(const std::string& profile) { Client()->SwitchProfile(profile); }
Task<void> DeferredServices::SignInAnonymouslyAsync() { return Client()->SignInAnonymouslyAsync(); }
void DeferredServices::SignOut() { Client()->SignOut(); }

// The client is obtained before any task exists, so an exception from making it leaves this call
// directly instead of through the task.
Task<Lobby> DeferredServices::CreateLobbyAsync(const std::string& name, int32_t maxPlayers,
                                               const CreateLobbyOptions& options) {
    return Client()->CreateLobbyAsync(name, maxPlayers, options);
}
Task<Lobby> DeferredServices::JoinLobbyByCodeAsync(const std::string& lobbyCode,
                                                   const JoinLobbyByCodeOptions& options) {
    return Client()->JoinLobbyByCodeAsync(lobbyCode, options);
}
Task<Lobby> DeferredServices::GetLobbyAsync(const std::string& lobbyId) {
    return Client()->GetLobbyAsync(lobbyId);
}
Task<Lobby> DeferredServices::UpdateLobbyAsync(const std::string& lobbyId,
                                               const UpdateLobbyOptions& options) {
    return Client()->UpdateLobbyAsync(lobbyId, options);
}
Task<void> DeferredServices::DeleteLobbyAsync(const std::string& lobbyId) {
    return Client()->DeleteLobbyAsync(lobbyId);
}
Task<void> DeferredServices::RemovePlayerAsync(const std::string& lobbyId, const std::string& playerId) {
    return Client()->RemovePlayerAsync(lobbyId, playerId);
}

Task<Allocation> DeferredServices::CreateAllocationAsync(int32_t maxConnections) {
    return Client()->CreateAllocationAsync(maxConnections);
}
Task<std::string> DeferredServices::GetJoinCodeAsync(const std::string& allocationId) {
    return Client()->GetJoinCodeAsync(allocationId);
}
Task<JoinAllocation> DeferredServices::JoinAllocationAsync(const std::string& joinCode) {
    return Client()->JoinAllocationAsync(joinCode);
}

}  // namespace engine::online
