#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetworkManager.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/online/network/ConnectionPayload.h"
#include "game/online/network/DisconnectionReason.h"
#include "game/online/network/NetworkServiceData.h"

namespace engine {
class Scene;
}

namespace game {

// The one application-wide way into the networked-object library: starts hosts and clients,
// sets the connection payload, loads the network scene for every peer, ends sessions, and
// re-raises the network manager's notifications as its own events.
class NetworkService : public engine::IDisposable, public std::enable_shared_from_this<NetworkService> {
public:
    using Inject = engine::di::Inject<engine::net::NetworkManager, NetworkServiceData>;
    using ClientId = engine::net::ClientId;

    static constexpr const char* NetworkSceneName = "Multiplayer";

    NetworkService(std::shared_ptr<engine::net::NetworkManager> networkManager,
                   std::shared_ptr<NetworkServiceData> data);
    ~NetworkService() override;

    void CreateHost(int32_t players, std::function<void(const std::string&)> onComplete,
                    std::function<void(const std::string&)> onFailed);
    void JoinHost(const std::string& joinCode, std::function<void(const std::string&)> onComplete,
                  std::function<void(const std::string&)> onFailed);

    void SetConnectionPayload(const ConnectionPayload& payload);
    void LoadNetworkScene();

    // Ends the session: the host first disconnects every remote client with the reason, then
    // the network shuts down; the routine ends once that is over and ShutdownDelay has passed.
    engine::Routine ShutdownRoutine(DisconnectionReason reason);
    void ShutdownHost(DisconnectionReason reason);
    void Shutdown();
    bool CanShutdown() const;
    bool IsShutdownInProgress() const;
    DisconnectionReason GetDisconnectionReason() const;

    void StartHost();
    void StartClient();
    void SetLocalModeData();

    bool IsHost() const;
    bool IsHostRunning() const { return _isHostRunning; }
    bool IsClientConnected() const { return _isClientConnected; }
    ClientId GetLocalId() const;
    bool IsLocalId(ClientId clientId) const { return clientId == GetLocalId(); }
    bool IsLocalMode() const { return _data->LocalMode(); }
    engine::net::NetworkManager* GetNetworkManager() const { return _networkManager.Get(); }

    void Dispose() override;

    engine::Event<const engine::net::ConnectionApprovalRequest&, engine::net::ConnectionApprovalResponse&>
        OnConnectionApprovalEvent;
    engine::Event<> OnServerStartedEvent;
    engine::Event<> OnServerStoppedEvent;
    engine::Event<> OnClientStartedEvent;
    engine::Event<> OnClientStoppedEvent;
    engine::Event<ClientId> OnClientConnectedEvent;
    engine::Event<ClientId> OnClientDisconnectedEvent;
    engine::Event<> OnTransportFailureEvent;
    engine::Event<const std::string&, engine::net::LoadSceneMode, const std::vector<ClientId>&,
                  const std::vector<ClientId>&>
        OnSceneLoadCompleteEvent;
    engine::Event<ClientId> OnSceneSyncCompleteEvent;

    // The host's scene checks: network scene loading may load and unload only the network scene.
    static bool VerifySceneBeforeLoading(int32_t buildIndex, const std::string& sceneName,
                                         engine::net::LoadSceneMode mode);
    static bool VerifySceneBeforeUnloading(const engine::Scene& scene);

private:
    static engine::Routine RunShutdown(std::weak_ptr<NetworkService> self, DisconnectionReason reason);

    void OnClientConnected(ClientId clientId);
    void OnClientDisconnected(ClientId clientId);
    void OnTransportFailure();
    void OnClientStarted();
    void OnClientStopped(bool wasHost);
    void OnServerStarted();
    void OnServerStopped(bool wasHost);
    void OnConnectionApproval(const engine::net::ConnectionApprovalRequest& request,
                              engine::net::ConnectionApprovalResponse& response);
    void OnNetworkSceneLoadComplete(const std::string& sceneName, engine::net::LoadSceneMode mode,
                                    const std::vector<ClientId>& completed,
                                    const std::vector<ClientId>& timedOut);
    void OnNetworkSceneSyncComplete(ClientId clientId);
    void InstallSceneNotifications();
    void RemoveSceneNotifications();

    engine::Ref<engine::net::NetworkManager> _networkManager;
    std::shared_ptr<NetworkServiceData> _data;
    engine::Ref<engine::net::NetworkTransport> _transport;
    bool _isHostRunning = false;
    bool _isClientConnected = false;
    bool _disposed = false;

    // In the order they were made; Dispose ends them in the same order.
    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _sceneLoadComplete;
    engine::Subscription _sceneSyncComplete;
};

}  // namespace game
