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
#include "engine/online/OnlineTypes.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/online/network/ConnectionPayload.h"
#include "game/online/network/DisconnectionReason.h"
#include "game/online/network/NetworkServiceData.h"

namespace engine {
class Scene;
namespace net {
class EnetTransport;
}
namespace online {
class RelayTransport;
}
}  // namespace engine

namespace game {

class AllocationService;
class RoomService;
class RoomPlayer;

// The one application-wide way into the networked-object library: starts hosts and clients,
// sets the connection payload, loads the network scene for every peer, ends sessions, and
// re-raises the network manager's notifications as its own events.
class NetworkService : public engine::IDisposable, public std::enable_shared_from_this<NetworkService> {
public:
    using Inject =
        engine::di::Inject<engine::net::NetworkManager, AllocationService, RoomService, NetworkServiceData>;
    using ClientId = engine::net::ClientId;

    static constexpr const char* NetworkSceneName = "Multiplayer";

    NetworkService(std::shared_ptr<engine::net::NetworkManager> networkManager,
                   std::shared_ptr<AllocationService> allocationService,
                   std::shared_ptr<RoomService> roomService, std::shared_ptr<NetworkServiceData> data);
    // Direct connections only: relay starts and lobby calls report that the relay is not there.
    NetworkService(std::shared_ptr<engine::net::NetworkManager> networkManager,
                   std::shared_ptr<NetworkServiceData> data);
    ~NetworkService() override;

    void CreateHost(int32_t players, std::function<void(const std::string&)> onComplete,
                    std::function<void(const std::string&)> onFailed);
    void JoinHost(const std::string& joinCode, std::function<void(const std::string&)> onComplete,
                  std::function<void(const std::string&)> onFailed);

    // The private lobby for MaxConnections() + 1 members, and joining one by its code.
    void CreateRoom(std::shared_ptr<RoomPlayer> player, const std::string& roomName,
                    std::function<void(const std::string&)> onComplete,
                    std::function<void(const std::string&)> onFailed);
    void JoinRoom(std::shared_ptr<RoomPlayer> player, const std::string& joinCode,
                  std::function<void(const std::string&)> onComplete,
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
    // The relay data of this peer's allocation; the relay's traffic is not encrypted.
    void SetHostRelayData(const engine::online::Allocation& allocation);
    void SetClientRelayData(const engine::online::JoinAllocation& allocation);

    bool IsHost() const;
    bool IsHostRunning() const { return _isHostRunning; }
    bool IsClientConnected() const { return _isClientConnected; }
    ClientId GetLocalId() const;
    bool IsLocalId(ClientId clientId) const { return clientId == GetLocalId(); }
    bool IsLocalMode() const { return _data->LocalMode(); }
    engine::net::NetworkManager* GetNetworkManager() const { return _networkManager.Get(); }
    RoomService* GetRoomService() const { return _roomService.get(); }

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
    void OnAllocationCreationComplete(const std::string& joinCode);
    void OnAllocationJoinComplete(const std::string& joinCode);
    // Whether a connection's payload names the player the relay verified for it (always true
    // when the transport vouches for none).
    static bool NamesVerifiedPlayer(const engine::net::ConnectionApprovalRequest& request);
    void InstallSceneNotifications();
    void RemoveSceneNotifications();

    engine::Ref<engine::net::NetworkManager> _networkManager;
    std::shared_ptr<AllocationService> _allocationService;
    std::shared_ptr<RoomService> _roomService;
    std::shared_ptr<NetworkServiceData> _data;
    // The transports beside the manager, found once: direct (local mode) and relay.
    engine::Ref<engine::net::EnetTransport> _transport;
    engine::Ref<engine::online::RelayTransport> _relayTransport;
    bool _isHostRunning = false;
    bool _isClientConnected = false;
    bool _disposed = false;

    // In the order they were made; Dispose ends them in the same order.
    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _sceneLoadComplete;
    engine::Subscription _sceneSyncComplete;
};

}  // namespace game
