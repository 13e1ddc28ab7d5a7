#include "game/online/network/NetworkService.h"

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkSceneManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/online/network/NetworkConstants.h"

namespace game {

using engine::net::NetworkManager;

NetworkService::NetworkService(std::shared_ptr<NetworkManager> networkManager,
                               std::shared_ptr<NetworkServiceData> data)
    : _networkManager(networkManager.get()), _data(std::move(data)) {
    NetworkManager& manager = *networkManager;
    _transport.Reset(manager.GetTransport());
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
    // The relay allocation's completion events join here when relay mode is built.
}

NetworkService::~NetworkService() { Dispose(); }

void NetworkService::Dispose() {
    if (_disposed) return;
    _disposed = true;
    for (engine::Subscription& subscription : _subscriptions) subscription.Reset();
    _subscriptions.clear();
    RemoveSceneNotifications();
}

// ---- starts ----

void NetworkService::CreateHost(int32_t players, std::function<void(const std::string&)> onComplete,
                                std::function<void(const std::string&)> onFailed) {
    (void)players;
    if (_data->LocalMode()) {
        SetLocalModeData();
        StartHost();
        if (onComplete) onComplete(_data->LocalJoinCode());
        return;
    }
    if (onFailed) onFailed("The relay service is not available");
}

void NetworkService::JoinHost(const std::string& joinCode, std::function<void(const std::string&)> onComplete,
                              std::function<void(const std::string&)> onFailed) {
    if (_data->LocalMode()) {
        SetLocalModeData();
        StartClient();
        if (onComplete) onComplete(joinCode);
        return;
    }
    if (onFailed) onFailed("The relay service is not available");
}

void NetworkService::StartHost() {
    if (NetworkManager* manager = _networkManager.Get()) manager->StartHost();
}

void NetworkService::StartClient() {
    if (NetworkManager* manager = _networkManager.Get()) manager->StartClient();
}

void NetworkService::SetLocalModeData() {
    if (auto* direct = dynamic_cast<engine::net::EnetTransport*>(_transport.Get()))
        direct->SetConnectionData(_data->LocalIP(), _data->LocalPort(), "");
    else
        engine::Log::Warning("[NetworkService] The network transport takes no direct address");
}

void NetworkService::SetConnectionPayload(const ConnectionPayload& payload) {
    if (NetworkManager* manager = _networkManager.Get()) manager->SetConnectionData(payload.ToBytes());
}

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

NetworkService::ClientId NetworkService::GetLocalId() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager ? manager->LocalClientId() : 0;
}

bool NetworkService::IsShutdownInProgress() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager && manager->ShutdownInProgress();
}

bool NetworkService::CanShutdown() const {
    if (IsShutdownInProgress()) return false;
    if (IsHost() && !_isHostRunning) return false;
    return true;
}

void NetworkService::Shutdown() {
    if (!CanShutdown()) return;
    if (NetworkManager* manager = _networkManager.Get()) manager->Shutdown(false);
}

void NetworkService::ShutdownHost(DisconnectionReason reason) {
    NetworkManager* manager = _networkManager.Get();
    if (!manager) return;
    const std::string text = DisconnectionReasonToText(reason);
    // A copy: each disconnect removes its id from the manager's list at once.
    const std::vector<ClientId> clients = manager->ConnectedClientsIds();
    const ClientId local = manager->LocalClientId();
    for (ClientId clientId : clients)
        if (clientId != local) manager->DisconnectClient(clientId, text);
}

DisconnectionReason NetworkService::GetDisconnectionReason() const {
    const NetworkManager* manager = _networkManager.Get();
    return manager ? DisconnectionReasonFromText(manager->DisconnectReason()) : DisconnectionReason::None;
}

engine::Routine NetworkService::ShutdownRoutine(DisconnectionReason reason) {
    return RunShutdown(weak_from_this(), reason);
}

engine::Routine NetworkService::RunShutdown(std::weak_ptr<NetworkService> self, DisconnectionReason reason) {
    if (auto service = self.lock()) {
        if (service->IsHost() && service->CanShutdown()) service->ShutdownHost(reason);
        service->Shutdown();
    }
    const auto shuttingDown = [self] {
        auto service = self.lock();
        return service && service->IsShutdownInProgress();
    };
    co_await engine::WaitWhile(shuttingDown);
    co_await engine::WaitForSeconds(NetworkConstants::ShutdownDelay);
}

// ---- notifications ----

void NetworkService::OnServerStarted() {
    NetworkManager* manager = _networkManager.Get();
    if (auto* scenes = manager ? manager->GetSceneManager() : nullptr) {
        scenes->VerifySceneBeforeLoading = &NetworkService::VerifySceneBeforeLoading;
        scenes->VerifySceneBeforeUnloading = &NetworkService::VerifySceneBeforeUnloading;
        InstallSceneNotifications();
    }
    _isHostRunning = true;
    OnServerStartedEvent.Raise();
}

void NetworkService::OnServerStopped(bool) {
    _isHostRunning = false;
    OnServerStoppedEvent.Raise();
    NetworkManager* manager = _networkManager.Get();
    if (auto* scenes = manager ? manager->GetSceneManager() : nullptr) {
        scenes->VerifySceneBeforeLoading = nullptr;
        scenes->VerifySceneBeforeUnloading = nullptr;
    }
    RemoveSceneNotifications();
}

void NetworkService::OnClientStarted() {
    if (IsHost()) return;
    InstallSceneNotifications();
    OnClientStartedEvent.Raise();
}

void NetworkService::OnClientStopped(bool wasHost) {
    _isClientConnected = false;
    // The manager has stopped by now; its flag says whether this peer was the host.
    if (wasHost || IsHost()) return;
    OnClientStoppedEvent.Raise();
    RemoveSceneNotifications();
}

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

void NetworkService::OnConnectionApproval(const engine::net::ConnectionApprovalRequest& request,
                                          engine::net::ConnectionApprovalResponse& response) {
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

bool NetworkService::VerifySceneBeforeLoading(int32_t, const std::string& sceneName,
                                              engine::net::LoadSceneMode) {
    return sceneName == NetworkSceneName;
}

bool NetworkService::VerifySceneBeforeUnloading(const engine::Scene& scene) {
    return scene.GetName() == NetworkSceneName;
}

}  // namespace game
