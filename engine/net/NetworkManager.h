#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/MessageCodec.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetworkTemplateInstanceHandler.h"
#include "engine/net/NetworkTransport.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Application;
class Template;
}  // namespace engine

namespace engine::net {

class NetworkBehaviour;
class NetworkObject;
class NetworkSceneManager;
class NetworkVariableBase;
class NetworkTransform;

// The session of one peer: host (server and client 0 at once) or client. It lives on a
// persistent object beside its transport, is pumped in the frame's network phases (receive at
// the start, send at the end), and is the only code that touches the wire. The host is
// authoritative: it checks the connection, the object and the right behind every message a
// client sends, and drops (and logs, with the client's id) what does not hold.
class NetworkManager final : public Component, private ITransportListener {
public:
    // The templates peers may spawn from, the same list on every peer.
    std::vector<TemplateRef<NetworkObject>> networkTemplates;
    // Spawned for an approved client that asked for a player object (optional).
    TemplateRef<NetworkObject> playerTemplate;
    // Whether the host asks its approval subscribers about every connection.
    bool connectionApproval = true;
    // Whether the host loads scenes for every peer and synchronises late joiners.
    bool enableSceneManagement = true;
    // Seconds (unscaled) the host waits for clients to load a network scene.
    float loadSceneTimeOut = 120.0f;
    // Seconds a new connection may take to ask for approval.
    float approvalTimeOut = 10.0f;
    // Seconds a shutdown waits for queued reliable messages to be delivered.
    float shutdownFlushTimeOut = 2.0f;
    // Largest message accepted or sent, in bytes.
    int32_t maxMessageSize = 64 * 1024;
    // Malformed messages after which a peer is disconnected.
    int32_t maxOffences = 8;
    // Where network scenes are found: "<sceneFolder>/<name>".
    std::string sceneFolder = "scenes";

    ENGINE_FIELDS(NetworkManager, networkTemplates, playerTemplate, connectionApproval, enableSceneManagement,
                  loadSceneTimeOut, approvalTimeOut, shutdownFlushTimeOut, maxMessageSize, maxOffences,
                  sceneFolder)

    NetworkManager();
    ~NetworkManager() override;

    // The manager of the application (the first one made there), or null.
    static NetworkManager* Of(Application& app);

    // ---- session ----
    // False (logged) when already listening, the transport cannot start, or the host's own
    // connection is refused by approval.
    bool StartHost();
    bool StartClient();
    // Ends the session at the end of this frame; queued reliable messages are delivered first
    // (up to shutdownFlushTimeOut) unless discarded. Stop events come before the local
    // client's own disconnect report.
    void Shutdown(bool discardMessageQueue = false);
    bool ShutdownInProgress() const { return _shutdownInProgress; }

    bool IsServer() const { return _isServer; }
    bool IsClient() const { return _isClient; }
    bool IsHost() const { return _isServer && _isClient; }
    bool IsListening() const { return _isListening; }
    bool IsConnectedClient() const { return _isConnectedClient; }
    ClientId LocalClientId() const { return _localClientId; }
    // Host: the connected clients in the order they were approved, itself (0) first. A client
    // stays listed while its disconnect is raised; DisconnectClient removes it before returning.
    const std::vector<ClientId>& ConnectedClientsIds() const { return _connectedIds; }
    bool IsConnected(ClientId clientId) const;

    // Host: disconnects a client after sending it `reason`, which it reads as DisconnectReason().
    void DisconnectClient(ClientId clientId, const std::string& reason = "");
    // Client: the reason the host gave for the last disconnect or refusal; empty if none.
    const std::string& DisconnectReason() const { return _disconnectReason; }

    // The bytes sent with the next connection request.
    void SetConnectionData(std::vector<uint8_t> data) { _connectionData = std::move(data); }
    const std::vector<uint8_t>& GetConnectionData() const { return _connectionData; }

    // The transport in use: the one chosen with SetTransport, else the first on this object.
    NetworkTransport* GetTransport() const;
    // Picks which of the transports beside the manager (direct, relay) the next session uses.
    // False (logged) while a session runs.
    bool SetTransport(NetworkTransport* transport);
    // Null when scene management is off.
    NetworkSceneManager* GetSceneManager() const;

    // ---- objects ----
    NetworkObject* GetSpawnedObject(NetworkObjectId id) const;
    size_t SpawnedObjectCount() const { return _spawned.size(); }
    // The player object of a client (on a client: known for every client whose player it sees).
    NetworkObject* GetPlayerObject(ClientId clientId) const;
    NetworkObject* GetLocalPlayerObject() const { return GetPlayerObject(_localClientId); }

    bool AddInstanceHandler(const Template& networkTemplate,
                            std::shared_ptr<INetworkTemplateInstanceHandler> handler);
    bool RemoveInstanceHandler(const Template& networkTemplate);
    INetworkTemplateInstanceHandler* GetInstanceHandler(const Template& networkTemplate) const;
    size_t InstanceHandlerCount() const { return _handlers.size(); }

    // ---- events (main thread; raised in subscription order) ----
    // The approval request and the response its subscribers fill in; several share one response.
    Event<const ConnectionApprovalRequest&, ConnectionApprovalResponse&> OnConnectionApprovalEvent;
    Event<ClientId> OnClientConnectedEvent;
    Event<ClientId> OnClientDisconnectedEvent;
    Event<> OnServerStartedEvent;
    // The flag tells whether this peer was the host.
    Event<bool> OnServerStoppedEvent;
    Event<> OnClientStartedEvent;
    Event<bool> OnClientStoppedEvent;
    Event<> OnTransportFailureEvent;

    // maxMessageSize as used: at least 1 KiB, at most 16 MiB.
    size_t MessageLimit() const;

    // Diagnostics: messages dropped since the session started.
    uint64_t DroppedMessageCount() const { return _droppedMessages; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class NetworkObject;
    friend class NetworkBehaviour;
    friend class NetworkVariableBase;
    friend class NetworkSceneManager;
    friend class NetworkTransform;
    friend struct NetworkRuntime;

    struct Peer {
        ClientId clientId = 0;
        ConnectionId connection = 0;
        bool requested = false;
        bool approved = false;
        // The scene part of its synchronisation is done: spawns flow to it.
        bool synchronised = false;
        // Loading a network scene: spawns wait until it has.
        bool loading = false;
        uint32_t syncEvent = 0;
        // The network scene its synchronisation named.
        std::string syncScene;
        int32_t offences = 0;
        float connectedAt = 0.0f;
        std::vector<uint8_t> reliable;
        std::vector<uint8_t> unreliable;
    };

    // Frame hooks.
    void NetworkReceive();
    void NetworkSend();

    // ITransportListener
    void OnTransportConnect(ConnectionId connection) override;
    void OnTransportData(ConnectionId connection, Channel channel, std::span<const uint8_t> data) override;
    void OnTransportDisconnect(ConnectionId connection) override;
    void OnTransportFailure() override;

    // Sessions.
    bool BeginSession(bool server);
    void FinishShutdown(bool remoteEnded);
    void ResetSession();
    bool ApproveLocalHost(ConnectionApprovalResponse& response);
    void CreatePlayerObject(ClientId clientId, const ConnectionApprovalResponse& response);
    void HandleConnectionRequest(Peer& peer, const ConnectionRequestMessage& message);
    void CompleteApproval(Peer& peer, const ConnectionApprovalResponse& response);
    void RemoveClient(ClientId clientId);
    void CheckPendingTimeouts();
    void CheckApprovalTimeout();
    // After a client's synchronisation: sends it the network scene load it missed meanwhile.
    bool CatchUpSceneLoad(Peer& peer);

    // Wire.
    Peer* FindPeer(ConnectionId connection);
    void RetirePeer(ConnectionId connection);
    // Frees retired peers; called between messages, never while one is handled.
    void ReleaseRetired();
    Peer* HostPeer() { return _peers.empty() ? nullptr : _peers.front().get(); }
    Peer* FindClient(ClientId clientId);
    bool IsReady(const Peer& peer) const { return peer.approved && peer.synchronised && !peer.loading; }
    void Queue(Peer& peer, Channel channel, MessageKind kind, std::span<const uint8_t> body);
    template <class M>
    void QueueMessage(Peer& peer, MessageKind kind, const M& message, Channel channel = Channel::Reliable);
    void FlushPeer(Peer& peer);
    void FlushAll();
    void Dispatch(Peer& peer, uint8_t kind, std::span<const uint8_t> body);
    void HandleOnServer(Peer& peer, MessageKind kind, BufferReader& reader);
    void HandleOnClient(Peer& peer, MessageKind kind, BufferReader& reader);
    void Offend(Peer& peer, const std::string& what);
    std::string PeerName(const Peer& peer) const;

    // Objects (NetworkSpawning.cpp).
    void SpawnObject(NetworkObject& object, ClientId owner, bool playerObject, bool destroyWithScene,
                     bool sceneObject, uint32_t sceneHash);
    void DespawnObject(NetworkObject& object, bool destroy);
    void OnObjectDestroyed(NetworkObject& object);
    void SendSpawn(Peer& peer, NetworkObject& object);
    void SendSpawnsTo(Peer& peer);
    void Show(std::span<NetworkObject* const> objects, ClientId clientId);
    void Hide(std::span<NetworkObject* const> objects, ClientId clientId);
    void ApplySpawn(const SpawnMessage& message);
    void ApplyDespawn(const DespawnMessage& message);
    void ApplyOwnership(const OwnershipMessage& message);
    void HandleVariableChange(Peer& peer, const VariableChangeMessage& message);
    void HandleRemoteCall(Peer& peer, MessageKind kind, const RemoteCallMessage& message);
    void HandleTransformState(Peer& peer, const TransformStateMessage& message);
    void PublishVariableChange(NetworkBehaviour& behaviour, NetworkVariableBase& variable);
    bool SendServerCall(NetworkBehaviour& behaviour, uint32_t callId, std::span<const uint8_t> payload);
    bool SendClientCall(NetworkBehaviour& behaviour, uint32_t callId, std::span<const uint8_t> payload,
                        std::span<const ClientId> targets);
    void SendTransformState(NetworkTransform& transform);
    void DespawnEverything();
    uint32_t TemplateHashOf(const NetworkObject& object) const;
    std::shared_ptr<const Template> FindTemplate(uint32_t hash) const;
    void ForgetObject(NetworkObject& object);

    Application* _app = nullptr;
    Ref<NetworkTransport> _transport;
    std::unique_ptr<NetworkSceneManager> _sceneManager;

    bool _isServer = false;
    bool _isClient = false;
    bool _isListening = false;
    bool _isConnectedClient = false;
    bool _shutdownInProgress = false;
    bool _shutdownStarted = false;
    bool _discardQueue = false;
    float _shutdownDeadline = 0.0f;
    ClientId _localClientId = 0;
    ClientId _nextClientId = 1;
    std::vector<ClientId> _connectedIds;
    // Host: every connection; client: the host, once connected. Held by pointer and retired
    // rather than freed, so that a handler that disconnects a peer while a message of another
    // (or its own) is being handled leaves no reference dangling.
    std::vector<std::unique_ptr<Peer>> _peers;
    std::vector<std::unique_ptr<Peer>> _retired;
    std::vector<uint8_t> _connectionData;
    std::string _disconnectReason;
    uint64_t _droppedMessages = 0;

    std::map<NetworkObjectId, Ref<NetworkObject>> _spawned;
    std::unordered_map<ClientId, Ref<NetworkObject>> _playerObjects;
    NetworkObjectId _nextObjectId = 1;
    std::unordered_map<uint32_t, std::shared_ptr<INetworkTemplateInstanceHandler>> _handlers;
    std::vector<Ref<NetworkTransform>> _transforms;

    // Scratch buffers reused every message, so steady traffic allocates little.
    BufferWriter _scratch;
    BufferWriter _body;
};

template <class M>
void NetworkManager::QueueMessage(Peer& peer, MessageKind kind, const M& message, Channel channel) {
    _body.Clear();
    Encode(_body, message);
    Queue(peer, channel, kind, _body.Data());
}

}  // namespace engine::net
