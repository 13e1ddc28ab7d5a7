/*
 * Turns a request to host or join into a configured transport and a started network manager, and
 * passes the manager's events on to its own listeners. In local mode the start happens inside the
 * call; otherwise the allocation service does its work first, and its completion events come back
 * here to set the relay data and start. Every path sets the transport before starting. The
 * manager's events also maintain the running and connected flags, and the host-running flag in
 * turn decides whether a host may shut down.
 */
#include "game/online/network/NetworkService.h"

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkSceneManager.h"
#include "engine/online/RelayTransport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/online/network/NetworkConstants.h"
#include "game/online/services/AllocationService.h"
#include "game/online/services/RoomService.h"

namespace game {

using engine::net::NetworkManager;

namespace {

constexpr const char* kNoRelay = "The relay service is not available";

}  // namespace

NetworkService::NetworkService(std::shared_ptr<NetworkManager> networkManager,
                               std::shared_ptr<NetworkServiceData> data)
    : NetworkService(std::move(networkManager), nullptr, nullptr, std::move(data)) {}

// The manager must not be null, since it is dereferenced here to find the transports and
// subscribe. Later code goes through _networkManager and checks for null on each use.
NetworkService::NetworkService(std::shared_ptr<NetworkManager> networkManager,
                               std::shared_ptr<AllocationService> allocationService,
                               std::shared_ptr<RoomService> roomService,
                               std::shared_ptr<NetworkServiceData> data)
    : _networkManager(networkManager.get()),
      _allocationService(std::move(allocationService)),
      _roomService(std::move(roomService)),
      _data(std::move(data)) {
    NetworkManager& manager = *networkManager;
    // With no game object both transport references stay empty, and the methods that set transport
    // data then log a warning and return.
    if (manager.HasGameObject()) {
        _transport.Reset(manager.GetGameObject().GetComponent<engine::net::EnetTransport>());
        _relayTransport.Reset(manager.GetGameObject().GetComponent<engine::online::RelayTransport>());
    }
    _subscriptions.push_back(
        manager.OnClientConnectedEvent.Connect(this, &NetworkService::OnClientConnected));
    _subscriptions.push_back(
        manager.OnClientDisconnectedEvent.Connect(this, &NetworkService::OnClientDisconnected));
    _subscriptions.push_back(
        manager.OnTransportFailureEvent.Connect(this, &NetworkService::OnTransportFailure));
    _subscriptions.push_back(manager.OnClientStartedEvent.Connect(this, &NetworkService::OnClientStarted));
    _subscriptions.push_back(manager.OnClientStoppedEvent.Connect(this, &NetworkService::OnClientStopped));
    _subscriptions.push_back(manager.OnServerStartedEvent.Connect(this, &NetworkService::OnServerStarted));
    _subscriptions.push_back(manager.OnServerStoppedEvent.Connect(this, &NetworkService::OnServerStopped));
    // Added beside whatever approval handlers are already installed.
    _subscriptions.push_back(
        manager.OnConnectionApprovalEvent.Connect(this, &NetworkService::OnConnectionApproval));
    // The constructor without relay services passes null here, so only the manager's events are
    // followed.
    if (_allocationService) {
        _subscriptions.push_back(_allocationService->OnCreationCompleteEvent.Connect(
            this, &NetworkService::OnAllocationCreationComplete));
        _subscriptions.push_back(
            _allocationService->OnJoinCompleteEvent.Connect(this, &NetworkService::OnAllocationJoinComplete));
    }
}

NetworkService::~NetworkService() { Dispose(); }

void NetworkService::Dispose() {
    // Runs at most once, so an explicit Dispose followed by the destructor is harmless.
    if (_disposed) return;
    _disposed = true;
    for (engine::Subscription& subscription : _subscriptions) subscription.Reset();
    _subscriptions.clear();
    RemoveSceneNotifications();
}

// ---- starts ----

void NetworkService::CreateHost(int32_t players, std::function<void(const std::string&)> onComplete,
                                std::function<void(const std::string&)> onFailed) {
    // Local mode finishes inside this call: onComplete gets the configured join code before
    // CreateHost returns, and players is not used.
    if (_data->LocalMode()) {
        SetLocalModeData();
        StartHost();
        if (onComplete) onComplete(_data->LocalJoinCode());
        return;
    }
    if (!_allocationService) {
        if (onFailed) onFailed(kNoRelay);
        return;
    }
    // The host starts from the creation-complete event, before onComplete hears the code.
    _allocationService->Create(players, std::move(onComplete), std::move(onFailed));
}

void NetworkService::JoinHost(const std::string& joinCode, std::function<void(const std::string&)> onComplete,
                              std::function<void(const std::string&)> onFailed) {
    // In local mode the address and port come from the data; the code is not looked up anywhere,
    // only handed back to onComplete.
    if (_data->LocalMode()) {
        SetLocalModeData();
        StartClient();
        if (onComplete) onComplete(joinCode);
        return;
    }
    if (!_allocationService) {
        if (onFailed) onFailed(kNoRelay);
        return;
    }
    // Join keeps the code in the allocation service before it asks for the allocation.
    _allocationService->Join(joinCode, std::move(onComplete), std::move(onFailed));
}

// Runs inside the allocation service's creation event. The code passed in is ignored, because the
// transport needs the whole allocation, which the service has stored by the time it raises the
// event.
void NetworkService::OnAllocationCreationComplete(const std::string&) {
    const auto& allocation = _allocationService->GetAllocation();
    if (!allocation) return;
    // The relay data must be in place before the start, since this call also makes the relay the
    // manager's active transport.
    SetHostRelayData(*allocation);
    StartHost();
}

// The joining counterpart of OnAllocationCreationComplete: it reads the stored join allocation,
// points the manager at the relay and only then starts the client.
void NetworkService::OnAllocationJoinComplete(const std::string&) {
    const auto& allocation = _allocationService->GetJoinAllocation();
    if (!allocation) return;
    SetClientRelayData(*allocation);
    StartClient();
}

void NetworkService::CreateRoom(std::shared_ptr<RoomPlayer> player, const std::string& roomName,
                                std::function<void(const std::string&)> onComplete,
                                std::function<void(const std::string&)> onFailed) {
    if (!_roomService) {
        if (onFailed) onFailed(kNoRelay);
        return;
    }
    // The lobby size is one more than the configured connections; the default of 3 gives a lobby
    // for 4 members.
    _roomService->CreateRoom(std::move(player), roomName, _data->MaxConnections() + 1, std::move(onComplete),
                             std::move(onFailed));
}

void NetworkService::JoinRoom(std::shared_ptr<RoomPlayer> player, const std::string& joinCode,
                              std::function<void(const std::string&)> onComplete,
                              std::function<void(const std::string&)> onFailed) {
    if (!_roomService) {
        if (onFailed) onFailed(kNoRelay);
        return;
    }
    _roomService->JoinRoom(std::move(player), joinCode, std::move(onComplete), std::move(onFailed));
}

void NetworkService::StartHost() {
    if (NetworkManager* manager = _networkManager.Get()) manager->StartHost();
}

void NetworkService::StartClient() {
    if (NetworkManager* manager = _networkManager.Get()) manager->StartClient();
}

// Gives the direct transport its address and port, then selects it on the manager. If the
// transport is missing, the manager keeps the one it had.
void NetworkService::SetLocalModeData() {
    engine::net::EnetTransport* direct = _transport.Get();
    if (!direct) {
        engine::Log::Warning("[NetworkService] The network manager has no direct transport");
        return;
    }
    direct->SetConnectionData(_data->LocalIP(), _data->LocalPort(), "");
    if (NetworkManager* manager = _networkManager.Get()) manager->SetTransport(direct);
}

void NetworkService::SetHostRelayData(const engine::online::Allocation& allocation) {
    engine::online::RelayTransport* relay = _relayTransport.Get();
    if (!relay) {
        engine::Log::Warning("[NetworkService] The network manager has no relay transport");
        return;
    }
    relay->SetHostRelayData(allocation);
    if (NetworkManager* manager = _networkManager.Get()) manager->SetTransport(relay);
}

void NetworkService::SetClientRelayData(const engine::online::JoinAllocation& allocation) {
    engine::online::RelayTransport* relay = _relayTransport.Get();
    if (!relay) {
        engine::Log::Warning("[NetworkService] The network manager has no relay transport");
        return;
    }
    relay->SetClientRelayData(allocation);
    if (NetworkManager* manager = _networkManager.Get()) manager->SetTransport(relay);
}

// The bytes set here are what NamesVerifiedPlayer decodes on the approving side, so ToBytes and
// ConnectionPayload::FromBytes have to stay in step.
void NetworkService::SetConnectionPayload(const ConnectionPayload& payload) {
    if (NetworkManager* manager = _networkManager.Get()) manager->SetConnectionData(payload.ToBytes());
}

// Loads by the same name that the Verify checks accept, so renaming the scene means changing only
// NetworkSceneName. Does nothing while the manager or its scene manager is absent.
void NetworkService::LoadNetworkScene() {
    NetworkManager* manager = _networkManager.Get();
    if (!manager || !manager->GetSceneManager()) return;
    manager->GetSceneManager()->LoadScene(NetworkSceneName, engine::net::LoadSceneMode::Single);
}

// ---- ending ----

bool NetworkService::IsHost() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager && manager->IsHost();
}

// Returns 0 when the manager is gone, so a result of 0 does not prove that a session exists.
NetworkService::ClientId NetworkService::GetLocalId() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager ? manager->LocalClientId() : 0;
}

bool NetworkService::IsShutdownInProgress() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager && manager->ShutdownInProgress();
}

// Refuses while a shutdown is already under way, and for a host that has not yet had its
// server-started event or has already had its stopped event. A plain client is only held back by
// the first rule.
bool NetworkService::CanShutdown() const {
    if (IsShutdownInProgress()) return false;
    if (IsHost() && !_isHostRunning) return false;
    return true;
}

void NetworkService::Shutdown() {
    if (!CanShutdown()) return;
    if (NetworkManager* manager = _networkManager.Get()) manager->Shutdown(false);
}

// Only disconnects the remote clients; the network itself keeps running until Shutdown. The reason
// travels as text, which GetDisconnectionReason turns back into the enum on the client.
void NetworkService::ShutdownHost(DisconnectionReason reason) {
    NetworkManager* manager = _networkManager.Get();
    if (!manager) return;
    const std::string text = DisconnectionReasonToText(reason);
    // A copy: each disconnect removes its id from the manager's list at once.
    const std::vector<ClientId> clients = manager->ConnectedClientsIds();
    // The host's own id can be in the list too, and it is skipped so that the host does not
    // disconnect itself.
    const ClientId local = manager->LocalClientId();
    for (ClientId clientId : clients)
        if (clientId != local) manager->DisconnectClient(clientId, text);
}

// Parses the text the manager holds for the last disconnect, the reverse of the conversion in
// ShutdownHost. Without a manager the answer is None.
DisconnectionReason NetworkService::GetDisconnectionReason() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager ? DisconnectionReasonFromText(manager->DisconnectReason()) : DisconnectionReason::None;
}

// Passes a weak reference to a static routine, so that a routine still waiting does not keep the
// service alive. The service must be owned by a shared_ptr, or the reference is empty and nothing
// is shut down.
engine::Routine NetworkService::ShutdownRoutine(DisconnectionReason reason) {
    return RunShutdown(weak_from_this(), reason);
}

engine::Routine NetworkService::RunShutdown(std::weak_ptr<NetworkService> self, DisconnectionReason reason) {
    // The strong reference lives only inside this block and is released before the first wait.
    if (auto service = self.lock()) {
        // Clients are told the reason before the network goes down, since they can no longer be
        // reached afterwards. If CanShutdown refuses, both steps are skipped and the routine goes
        // on to its waits.
        if (service->IsHost() && service->CanShutdown()) service->ShutdownHost(reason);
        service->Shutdown();
    }
    // Locks the service afresh on each check, so destroying it ends the wait instead of leaving
    // the routine stuck or reading a dead object.
    const auto shuttingDown = [self] {
        auto service = self.lock();
        return service && service->IsShutdownInProgress();
    };
    co_await engine::WaitWhile(shuttingDown);
    // This delay follows even when there was nothing to shut down or the service has gone.
    co_await engine::WaitForSeconds(NetworkConstants::ShutdownDelay);
}

// ---- notifications ----

void NetworkService::OnServerStarted() {
    NetworkManager* manager = _networkManager.Get();
    if (auto* scenes = manager ? manager->GetSceneManager() : nullptr) {
        // The checks and scene notifications go in before the event below, so a listener that
        // loads the network scene straight away is already covered by them.
        scenes->VerifySceneBeforeLoading = &NetworkService::VerifySceneBeforeLoading;
        scenes->VerifySceneBeforeUnloading = &NetworkService::VerifySceneBeforeUnloading;
        InstallSceneNotifications();
    }
    // Set before the event, so that a listener which ends the session at once is not refused by
    // CanShutdown.
    _isHostRunning = true;
    OnServerStartedEvent.Raise();
}

void NetworkService::OnServerStopped(bool) {
    _isHostRunning = false;
    // Listeners hear of the stop while the scene checks and notifications are still installed;
    // both are taken off afterwards.
    OnServerStoppedEvent.Raise();
    NetworkManager* manager = _networkManager.Get();
    if (auto* scenes = manager ? manager->GetSceneManager() : nullptr) {
        scenes->VerifySceneBeforeLoading = nullptr;
        scenes->VerifySceneBeforeUnloading = nullptr;
    }
    RemoveSceneNotifications();
}

void NetworkService::OnClientStarted() {
    // On a host, OnServerStarted does this work, and its listeners get the server event instead of
    // the client one.
    if (IsHost()) return;
    InstallSceneNotifications();
    OnClientStartedEvent.Raise();
}

void NetworkService::OnClientStopped(bool wasHost) {
    // Cleared ahead of the host test, so the flag drops for hosts and clients alike.
    _isClientConnected = false;
    // The manager has stopped by now; its flag says whether this peer was the host.
    if (wasHost || IsHost()) return;
    OnClientStoppedEvent.Raise();
    RemoveSceneNotifications();
}

// These two subscriptions are kept apart from _subscriptions because they come and go with each
// session, while the others last until Dispose. The scene manager is fetched anew on each start.
void NetworkService::InstallSceneNotifications() {
    NetworkManager* manager = _networkManager.Get();
    auto* scenes = manager ? manager->GetSceneManager() : nullptr;
    if (!scenes) return;
    _sceneLoadComplete =
        scenes->OnLoadEventCompletedEvent.Connect(this, &NetworkService::OnNetworkSceneLoadComplete);
    _sceneSyncComplete =
        scenes->OnSynchronizeCompleteEvent.Connect(this, &NetworkService::OnNetworkSceneSyncComplete);
}

void NetworkService::RemoveSceneNotifications() {
    _sceneLoadComplete.Reset();
    _sceneSyncComplete.Reset();
}

void NetworkService::OnClientConnected(ClientId clientId) {
    _isClientConnected = true;
    OnClientConnectedEvent.Raise(clientId);
}

void NetworkService::OnClientDisconnected(ClientId clientId) {
    _isClientConnected = false;
    OnClientDisconnectedEvent.Raise(clientId);
}

void NetworkService::OnTransportFailure() {
    _isClientConnected = false;
    OnTransportFailureEvent.Raise();
}

// With a verified id of "p7", a payload whose id is "p7" passes, while one with "p8" fails.
bool NetworkService::NamesVerifiedPlayer(const engine::net::ConnectionApprovalRequest& request) {
    if (request.VerifiedPlayerId.empty()) return true;
    const std::optional<ConnectionPayload> payload = ConnectionPayload::FromBytes(request.Payload);
    // A payload that cannot be decoded yields no value and counts as a mismatch.
    return payload && payload->id == request.VerifiedPlayerId;
}

void NetworkService::OnConnectionApproval(const engine::net::ConnectionApprovalRequest& request,
                                          engine::net::ConnectionApprovalResponse& response) {
    // The relay checked who this client signed in as; a payload naming anyone else would let it
    // take another player's record, so it is refused before the session's handlers see it.
    if (!NamesVerifiedPlayer(request)) {
        engine::Log::Warning("[NetworkService] Refused client " + std::to_string(request.ClientNetworkId) +
                             ": its payload does not name the player the relay verified");
        // Both flags are written outright, because other approval handlers on the manager may have
        // set them already.
        response.Approved = false;
        response.CreatePlayerObject = false;
        return;
    }
    // Listeners decide the outcome by writing to the response, which is passed on by reference.
    OnConnectionApprovalEvent.Raise(request, response);
}

void NetworkService::OnNetworkSceneLoadComplete(const std::string& sceneName, engine::net::LoadSceneMode mode,
                                                const std::vector<ClientId>& completed,
                                                const std::vector<ClientId>& timedOut) {
    OnSceneLoadCompleteEvent.Raise(sceneName, mode, completed, timedOut);
}

void NetworkService::OnNetworkSceneSyncComplete(ClientId clientId) {
    OnSceneSyncCompleteEvent.Raise(clientId);
}

// Accepts an exact name match only: "Multiplayer" passes and "multiplayer" does not. Being static,
// the check needs no service object when the scene manager calls it.
bool NetworkService::VerifySceneBeforeLoading(int32_t, const std::string& sceneName,
                                              engine::net::LoadSceneMode) {
    return sceneName == NetworkSceneName;
}

bool NetworkService::VerifySceneBeforeUnloading(const engine::Scene& scene) {
    return scene.GetName() == NetworkSceneName;
}

}  // namespace game
