/*
 * Runs a network session as host or client, from start to shutdown. Each frame NetworkReceive
 * polls the transport, whose callbacks split packets into messages and pass them through Dispatch
 * to HandleOnServer or HandleOnClient; NetworkSend then updates scenes and transforms and flushes
 * the per-peer buffers. A joining client moves through connection request, approval, scene
 * synchronisation and finally spawns, and the flags on its Peer say how far it has come. Event
 * listeners may disconnect peers or end the session, so state is looked up again after many
 * callbacks, and removed peers stay alive in _retired until the next phase.
 */
#include "engine/net/NetworkManager.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkSceneManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::net {

// The managers of one application, pumped in the frame's two network phases.
struct NetworkRuntime {
    // Both hooks capture this, so the runtime must keep its address for as long as the application
    // can call them.
    explicit NetworkRuntime(Application& app) {
        app.AddPhaseHook(FramePhase::NetworkReceive, [this] { Pump(&NetworkManager::NetworkReceive); });
        app.AddPhaseHook(FramePhase::NetworkSend, [this] { Pump(&NetworkManager::NetworkSend); });
    }
    // By index, without copying the list: a manager made during the pump joins at the end, and
    // one destroyed meanwhile is skipped and dropped afterwards.
    void Pump(void (NetworkManager::*phase)()) {
        for (size_t i = 0; i < managers.size(); ++i)
            if (NetworkManager* m = managers[i].Get()) (m->*phase)();
        std::erase_if(managers, [](const Ref<NetworkManager>& m) { return !m; });
    }
    std::vector<Ref<NetworkManager>> managers;
};

// The two writers get sixteen times the default limit of a BufferWriter.
NetworkManager::NetworkManager()
    : _scratch(BufferWriter::DefaultLimit * 16), _body(BufferWriter::DefaultLimit * 16) {}

NetworkManager::~NetworkManager() = default;

// Returns the first manager in the list that is still alive, or null if there is none. Managers
// join that list in Awake, so one that has not awoken is not found.
NetworkManager* NetworkManager::Of(Application& app) {
    NetworkRuntime* runtime = app.FindModule<NetworkRuntime>();
    if (!runtime) return nullptr;
    for (const Ref<NetworkManager>& manager : runtime->managers)
        if (NetworkManager* m = manager.Get()) return m;
    return nullptr;
}

void NetworkManager::Awake() {
    _app = &GetGameObject().GetManager().GetApplication();
    // From here on the frame hooks pump this manager; both phases return early until a session is
    // listening.
    _app->Module<NetworkRuntime>().managers.emplace_back(this);
    _sceneManager = std::make_unique<NetworkSceneManager>(*this);
}

void NetworkManager::OnDestroy() {
    if (!_isListening) return;
    // Going with its object (the application ending): the session ends at once and silently,
    // since whoever listened is being torn down too.
    DespawnEverything();
    if (NetworkTransport* transport = GetTransport()) transport->Shutdown();
    ResetSession();
}

// Caches the transport found on the same object. The reference is tried first, so the component
// lookup happens only when none was set or the earlier one has been destroyed. Callers must handle
// null.
NetworkTransport* NetworkManager::GetTransport() const {
    if (NetworkTransport* t = _transport.Get()) return t;
    if (!HasGameObject()) return nullptr;
    auto* found = GetGameObject().GetComponent<NetworkTransport>();
    const_cast<NetworkManager*>(this)->_transport.Reset(found);
    return found;
}

bool NetworkManager::SetTransport(NetworkTransport* transport) {
    if (_isListening || _shutdownInProgress) {
        Log::Warning("[net] The transport cannot change while a session runs");
        return false;
    }
    _transport.Reset(transport);
    return true;
}

// Null tells callers that scene management is off. The object itself still exists after Awake, and
// code in this class uses _sceneManager directly because event ids and synchronisation are needed
// either way.
NetworkSceneManager* NetworkManager::GetSceneManager() const {
    return enableSceneManagement ? _sceneManager.get() : nullptr;
}

size_t NetworkManager::MessageLimit() const {
    // Clamped while still signed, so a negative setting gives 1024 instead of a huge size_t. A
    // setting of 100 also gives 1024.
    return static_cast<size_t>(std::clamp<int32_t>(maxMessageSize, 1024, 16 * 1024 * 1024));
}

bool NetworkManager::IsConnected(ClientId clientId) const {
    return std::find(_connectedIds.begin(), _connectedIds.end(), clientId) != _connectedIds.end();
}

// ---- starting and stopping ----

bool NetworkManager::BeginSession(bool server) {
    if (_isListening || _shutdownInProgress) {
        Log::Warning("[net] Cannot start: a session is already running");
        return false;
    }
    if (!_app) {
        Log::Error("[net] Cannot start: the network manager has not awoken");
        return false;
    }
    NetworkTransport* transport = GetTransport();
    if (!transport) {
        Log::Error("[net] Cannot start: no network transport on the network manager's object");
        return false;
    }
    ResetSession();
    const bool started = server ? transport->StartServer() : transport->StartClient();
    if (!started) return false;
    _isListening = true;
    return true;
}

bool NetworkManager::StartHost() {
    if (!BeginSession(true)) return false;
    _isServer = true;
    _isClient = true;
    _localClientId = ServerClientId;
    ConnectionApprovalResponse response;
    // The host's own client passes the same approval event as remote ones. A refusal undoes the
    // transport start before any started event has been raised.
    if (!ApproveLocalHost(response)) {
        GetTransport()->Shutdown();
        ResetSession();
        return false;
    }
    // Listed before the events, so listeners that call IsConnected for the host's client already
    // get true.
    _connectedIds.push_back(ServerClientId);
    _isConnectedClient = true;
    OnServerStartedEvent.Raise();
    OnClientStartedEvent.Raise();
    OnClientConnectedEvent.Raise(ServerClientId);
    // A listener above may have ended the session, in which case no player is created.
    if (_isListening) CreatePlayerObject(ServerClientId, response);
    return true;
}

bool NetworkManager::StartClient() {
    if (!BeginSession(false)) return false;
    _isClient = true;
    _localClientId = 0;
    // Cleared here and not in ResetSession, so the reason the host gave stays readable after the
    // session has ended.
    _disconnectReason.clear();
    OnClientStartedEvent.Raise();
    return true;
}

bool NetworkManager::ApproveLocalHost(ConnectionApprovalResponse& response) {
    // With approval switched on the answer starts as a refusal, so a listener has to set Approved;
    // having no listener at all means no.
    response.Approved = !connectionApproval;
    response.CreatePlayerObject = playerTemplate.IsValid();
    if (connectionApproval) {
        ConnectionApprovalRequest request{_connectionData, ServerClientId, {}};
        OnConnectionApprovalEvent.Raise(request, response);
    }
    if (!response.Approved) {
        Log::Warning("[net] The host's own connection was refused" +
                     (response.Reason.empty() ? std::string() : ": " + response.Reason));
        return false;
    }
    return true;
}

// Only records the request. NetworkSend carries it out, so the session keeps running until then. A
// second call is ignored, and its discard choice with it.
void NetworkManager::Shutdown(bool discardMessageQueue) {
    if (!_isListening || _shutdownInProgress) return;
    _shutdownInProgress = true;
    _discardQueue = discardMessageQueue;
}

// Returns the manager to its idle state and raises no events. It runs before a start as well as
// after an end, so a new session inherits no ids, peers or offences.
void NetworkManager::ResetSession() {
    _isServer = _isClient = _isListening = _isConnectedClient = false;
    _shutdownInProgress = _shutdownStarted = _discardQueue = false;
    _localClientId = 0;
    _nextClientId = 1;
    _connectedIds.clear();
    // Moved, not destroyed: a message handler further up the call stack may still hold a reference
    // to its Peer.
    for (auto& peer : _peers) _retired.push_back(std::move(peer));
    _peers.clear();
    _droppedMessages = 0;
    _playerObjects.clear();
    _transforms.clear();
    if (_sceneManager) _sceneManager->Reset();
}

// Ends the session and reports it. remoteEnded means this side did not ask for the end, which
// decides when the disconnect is raised. A client raises it first; a host whose transport failed
// raises only the two stop events.
void NetworkManager::FinishShutdown(bool remoteEnded) {
    // Copied up front because ResetSession clears them before the stop events are raised.
    const bool wasServer = _isServer;
    const bool wasClient = _isClient;
    const bool wasHost = wasServer && wasClient;
    const ClientId localId = _localClientId;
    const bool wasConnected = _isConnectedClient;
    if (remoteEnded && wasClient && !wasServer) {
        // The host ended the connection (or it was lost): report this client's disconnect
        // first, while the session still counts as running.
        _isConnectedClient = false;
        OnClientDisconnectedEvent.Raise(localId);
    }
    DespawnEverything();
    if (NetworkTransport* transport = GetTransport()) transport->Shutdown();
    ResetSession();
    if (wasServer) OnServerStoppedEvent.Raise(wasHost);
    if (wasClient) OnClientStoppedEvent.Raise(wasHost);
    // A local shutdown reports the local client's own disconnect only after the stop events,
    // so that listeners do not take the end of a session for a lost connection.
    if (!remoteEnded && wasConnected) OnClientDisconnectedEvent.Raise(localId);
}

// ---- the frame ----

void NetworkManager::NetworkReceive() {
    // Done at the start of a phase, before polling, when no handler of this phase can hold a
    // retired peer yet.
    ReleaseRetired();
    if (!_isListening) return;
    if (NetworkTransport* transport = GetTransport()) {
        transport->Poll(*this);
    } else {
        Log::Error("[net] The network transport is gone; ending the session");
        OnTransportFailureEvent.Raise();
        FinishShutdown(true);
        return;
    }
    // The callbacks made during Poll may have finished the session, which leaves nothing to time
    // out.
    if (!_isListening) return;
    if (_isServer)
        CheckPendingTimeouts();
    else
        CheckApprovalTimeout();
}

// Brings a client that has just synchronised up to the scene the host is in now. True means a
// scene load was sent and its spawns must wait; false means it can have them at once.
bool NetworkManager::CatchUpSceneLoad(Peer& peer) {
    NetworkSceneManager& scenes = *_sceneManager;
    if (!enableSceneManagement) return false;
    // A load is under way: the client joins it under the same event id and is added to those it
    // waits for.
    if (scenes._load.active) {
        peer.loading = true;
        scenes._load.pending.push_back(peer.clientId);
        QueueMessage(peer, MessageKind::SceneLoad,
                     SceneLoadMessage{scenes._load.eventId, scenes._load.sceneName, scenes._load.mode});
        return true;
    }
    // The load came and went in the meantime. A client synchronised with scene A while the host
    // has moved on to B is sent B as a load of its own, with a fresh event id.
    if (peer.syncScene == scenes._activeScene) return false;
    peer.loading = true;
    QueueMessage(peer, MessageKind::SceneLoad,
                 SceneLoadMessage{scenes.NextEventId(), scenes._activeScene, LoadSceneMode::Single});
    return true;
}

void NetworkManager::CheckApprovalTimeout() {
    Peer* host = HostPeer();
    // Without a host peer the transport has not connected yet, so the time that takes does not
    // count towards the timeout.
    if (_isConnectedClient || _shutdownInProgress || !host) return;
    if (_app->GetClock().unscaledTime - host->connectedAt <= approvalTimeOut) return;
    Log::Warning("[net] The host did not approve the connection in time");
    GetTransport()->DisconnectRemote(host->connection);
    // Treated as a remote end, so the disconnect is raised even though approval never came; the id
    // it carries is then still 0.
    FinishShutdown(true);
}

// Order matters: scene and transform updates queue messages first, so that the flush below sends
// them in the same frame. During a shutdown this method also drives the closing steps over one or
// more frames.
void NetworkManager::NetworkSend() {
    ReleaseRetired();
    if (!_isListening) return;
    if (_sceneManager && enableSceneManagement) _sceneManager->Update();
    // Scene updates can reach listeners that end the session.
    if (!_isListening) return;
    for (const Ref<NetworkTransform>& transform : _transforms)
        if (NetworkTransform* t = transform.Get()) SendTransformState(*t);
    std::erase_if(_transforms, [](const Ref<NetworkTransform>& t) { return !t; });

    if (!_shutdownInProgress) {
        FlushAll();
        return;
    }
    NetworkTransport* transport = GetTransport();
    const float now = _app->GetClock().unscaledTime;
    // First pass of a shutdown only: send or drop what is queued, close every connection and fix
    // the deadline. With a timeout of 2 begun at time 10, waiting stops at 12 at the latest.
    if (!_shutdownStarted) {
        _shutdownStarted = true;
        _shutdownDeadline = now + shutdownFlushTimeOut;
        if (_discardQueue) {
            for (auto& peer : _peers) peer->reliable.clear(), peer->unreliable.clear();
        } else {
            FlushAll();
        }
        for (auto& peer : _peers) transport->DisconnectRemote(peer->connection);
        transport->Flush();
        // A discarding shutdown has nothing to wait for and finishes in this same frame.
        if (_discardQueue) {
            FinishShutdown(false);
            return;
        }
    }
    // Later frames come back here until the transport has sent everything or the deadline passes.
    if (transport->IsIdle() || now >= _shutdownDeadline) FinishShutdown(false);
}

void NetworkManager::ReleaseRetired() { _retired.clear(); }

// ---- transport events ----

NetworkManager::Peer* NetworkManager::FindPeer(ConnectionId connection) {
    for (auto& peer : _peers)
        if (peer->connection == connection) return peer.get();
    return nullptr;
}

// Finds approved peers only. One still waiting may already have a client id, but cannot be
// addressed by it.
NetworkManager::Peer* NetworkManager::FindClient(ClientId clientId) {
    for (auto& peer : _peers)
        if (peer->approved && peer->clientId == clientId) return peer.get();
    return nullptr;
}

// Takes the peer out of _peers but keeps the object, at the same address, until the next phase
// begins. Callers up the stack may therefore finish with their reference. Does nothing if the
// connection is already gone.
void NetworkManager::RetirePeer(ConnectionId connection) {
    for (auto it = _peers.begin(); it != _peers.end(); ++it)
        if ((*it)->connection == connection) {
            _retired.push_back(std::move(*it));
            _peers.erase(it);
            return;
        }
}

std::string NetworkManager::PeerName(const Peer& peer) const {
    if (!_isServer) return "the host";
    // A client id is assigned with the connection request; before that only the connection can be
    // named.
    if (peer.requested) return "client " + std::to_string(peer.clientId);
    NetworkTransport* transport = GetTransport();
    return "connection " + std::to_string(peer.connection) +
           (transport ? " (" + transport->Describe(peer.connection) + ")" : std::string());
}

void NetworkManager::OnTransportConnect(ConnectionId connection) {
    if (_shutdownInProgress) {
        GetTransport()->DisconnectRemote(connection);
        return;
    }
    auto peer = std::make_unique<Peer>();
    peer->connection = connection;
    peer->connectedAt = _app->GetClock().unscaledTime;
    _peers.push_back(std::move(peer));
    if (!_isServer) {
        Peer& host = *_peers.back();
        // On a client the one peer is the host. The flags describe a client's progress on the
        // server, so they are simply set; the client's own approval is tracked by
        // _isConnectedClient.
        host.requested = host.approved = true;
        ConnectionRequestMessage request{_connectionData};
        QueueMessage(host, MessageKind::ConnectionRequest, request);
        // Sent at once, without waiting for the flush in NetworkSend.
        FlushPeer(host);
    }
}

void NetworkManager::OnTransportData(ConnectionId connection, Channel channel,
                                     std::span<const uint8_t> data) {
    (void)channel;
    Peer* found = FindPeer(connection);
    if (!found) return;  // a connection already closed by us
    // One packet can hold several messages, and the peer is looked up by this id for each. If the
    // first message gets it disconnected, the rest are ignored.
    const ConnectionId id = found->connection;
    const FramingError error = ForEachMessage(data, MessageLimit(), [&](const FramedMessage& m) {
        // A handler may disconnect the peer (offences) or end the session.
        Peer* peer = FindPeer(id);
        if (!peer || !_isListening) return;
        Dispatch(*peer, m.kind, m.body);
    });
    if (error != FramingError::None) {
        // Messages ahead of the framing error may already have closed the connection, and then
        // there is nobody left to charge.
        if (Peer* peer = FindPeer(id))
            Offend(*peer, error == FramingError::Oversized
                              ? "an oversized message (and the rest of its packet)"
                              : "a truncated message (and the rest of its packet)");
    }
}

void NetworkManager::OnTransportDisconnect(ConnectionId connection) {
    if (!_isServer) {
        // The host is gone, or it closed the connection.
        if (_shutdownInProgress) return;  // our own shutdown completes in NetworkSend
        FinishShutdown(true);
        return;
    }
    Peer* peer = FindPeer(connection);
    if (!peer) return;
    // A peer that was never approved leaves without an event, since its arrival was not announced
    // either.
    if (peer->approved) {
        const ClientId clientId = peer->clientId;
        // Still listed while its disconnect is raised.
        OnClientDisconnectedEvent.Raise(clientId);
        RemoveClient(clientId);
    }
    RetirePeer(connection);
}

void NetworkManager::OnTransportFailure() {
    OnTransportFailureEvent.Raise();
    if (_isListening) FinishShutdown(true);
}

// ---- connections (host) ----

void NetworkManager::CheckPendingTimeouts() {
    const float now = _app->GetClock().unscaledTime;
    // Collected first, because RetirePeer erases from _peers and would break the loop over it.
    std::vector<ConnectionId> expired;
    for (const auto& peer : _peers)
        if (!peer->approved && now - peer->connectedAt > approvalTimeOut) expired.push_back(peer->connection);
    for (ConnectionId connection : expired) {
        Log::Warning("[net] Connection " + std::to_string(connection) + " did not ask for approval in time");
        GetTransport()->DisconnectRemote(connection);
        RetirePeer(connection);
    }
}

void NetworkManager::HandleConnectionRequest(Peer& peer, const ConnectionRequestMessage& message) {
    if (peer.requested) {
        Offend(peer, "a second connection request");
        return;
    }
    peer.requested = true;
    // Ids count up from 1 and are not reused within a session: if client 1 is refused, the next
    // request gets 2.
    peer.clientId = _nextClientId++;
    ConnectionApprovalResponse response;
    response.Approved = !connectionApproval;
    response.CreatePlayerObject = playerTemplate.IsValid();
    if (connectionApproval) {
        NetworkTransport* transport = GetTransport();
        ConnectionApprovalRequest request{
            std::vector<uint8_t>(message.payload.begin(), message.payload.end()), peer.clientId,
            transport ? transport->GetVerifiedPlayerId(peer.connection) : std::string()};
        // Kept by value so the peer can be looked up again once the listeners have run.
        const ConnectionId connection = peer.connection;
        try {
            OnConnectionApprovalEvent.Raise(request, response);
        } catch (...) {
            LogCurrentException("[net] Connection approval");
            // An exception counts as a refusal, even if an earlier listener had approved.
            response.Approved = false;
        }
        // A subscriber may have ended the session or closed this connection.
        Peer* still = _isListening ? FindPeer(connection) : nullptr;
        if (!still) return;
        CompleteApproval(*still, response);
        return;
    }
    CompleteApproval(peer, response);
}

void NetworkManager::CompleteApproval(Peer& peer, const ConnectionApprovalResponse& response) {
    if (!response.Approved) {
        Log::Info("[net] Refused client " + std::to_string(peer.clientId) +
                  (response.Reason.empty() ? std::string() : ": " + response.Reason));
        DisconnectMessage refusal{response.Reason.substr(0, MaxNameBytes)};
        QueueMessage(peer, MessageKind::Disconnect, refusal);
        // Flushed now because a retired peer is no longer reached by FlushAll, and the refusal
        // would never be sent.
        FlushPeer(peer);
        GetTransport()->DisconnectRemote(peer.connection);
        const ConnectionId connection = peer.connection;
        RetirePeer(connection);
        return;
    }
    peer.approved = true;
    _connectedIds.push_back(peer.clientId);
    ConnectionApprovedMessage approved{peer.clientId};
    // Must be the first message queued for this client, which treats anything but an approval or a
    // disconnect as an offence until it has been approved.
    QueueMessage(peer, MessageKind::ConnectionApproved, approved);
    // The scene part of its synchronisation comes first; spawns follow once it has loaded.
    peer.syncEvent = _sceneManager->NextEventId();
    peer.syncScene = enableSceneManagement ? _sceneManager->ActiveSceneName() : std::string();
    SceneSyncMessage sync{peer.syncEvent, peer.syncScene};
    QueueMessage(peer, MessageKind::SceneSync, sync);
    const ClientId clientId = peer.clientId;
    OnClientConnectedEvent.Raise(clientId);
    // A listener may have ended the session or disconnected this very client.
    if (_isListening && IsConnected(clientId)) CreatePlayerObject(clientId, response);
}

void NetworkManager::CreatePlayerObject(ClientId clientId, const ConnectionApprovalResponse& response) {
    if (!response.CreatePlayerObject || !playerTemplate.IsValid()) return;
    const Vector3 position = response.Position.value_or(Vector3(0.0f));
    const Quaternion rotation = response.Rotation.value_or(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    try {
        GameObject& copy = Instantiate(*playerTemplate.asset, position, rotation);
        if (auto* object = copy.GetComponent<NetworkObject>()) object->SpawnAsPlayerObject(clientId);
    } catch (...) {
        LogCurrentException("[net] Creating the player object of client " + std::to_string(clientId));
    }
}

void NetworkManager::DisconnectClient(ClientId clientId, const std::string& reason) {
    if (!_isServer) {
        Log::Warning("[net] Only the host can disconnect clients");
        return;
    }
    if (clientId == ServerClientId) {
        Log::Warning("[net] The host cannot disconnect its own client; shut down instead");
        return;
    }
    // Unknown ids and clients not yet approved are ignored without a message.
    Peer* peer = FindClient(clientId);
    if (!peer) return;
    DisconnectMessage message{reason.substr(0, MaxNameBytes)};
    QueueMessage(*peer, MessageKind::Disconnect, message);
    FlushPeer(*peer);
    const ConnectionId connection = peer->connection;
    GetTransport()->DisconnectRemote(connection);
    // Raised while the client is still listed and before its objects change owner, so listeners
    // can still look both up. RemoveClient and RetirePeer must follow.
    OnClientDisconnectedEvent.Raise(clientId);
    RemoveClient(clientId);
    RetirePeer(connection);
}

// Removes every trace of a client from the session state. The peer itself is left to the caller,
// which retires it.
void NetworkManager::RemoveClient(ClientId clientId) {
    std::erase(_connectedIds, clientId);
    if (_sceneManager) _sceneManager->OnClientLeft(clientId);
    _playerObjects.erase(clientId);
    for (auto& [id, ref] : _spawned) {
        NetworkObject* object = ref.Get();
        if (!object) continue;
        // Erased before the loop below, so the departed client is not among those told about the
        // new owner.
        std::erase(object->_observers, clientId);
        std::erase(object->_hiddenFrom, clientId);
        if (object->_ownerClientId == clientId) {
            // Objects of a departed owner stay, owned by the host (a player's body included:
            // the game removes it when it is done with it).
            object->_ownerClientId = ServerClientId;
            OwnershipMessage change{object->_networkObjectId, ServerClientId};
            for (ClientId observer : object->_observers)
                if (Peer* p = FindClient(observer)) QueueMessage(*p, MessageKind::Ownership, change);
        }
    }
}

// ---- the wire ----

void NetworkManager::Queue(Peer& peer, Channel channel, MessageKind kind, std::span<const uint8_t> body) {
    // Oversized bodies are stopped at the sender, because the receiver would count one as an
    // offence and lose the rest of the packet.
    if (body.size() > MessageLimit()) {
        Log::Error(std::string("[net] A ") + ToString(kind) + " message of " + std::to_string(body.size()) +
                   " bytes is larger than the limit of " + std::to_string(MessageLimit()) + "; not sent");
        return;
    }
    auto& buffer = channel == Channel::Reliable ? peer.reliable : peer.unreliable;
    AppendMessage(buffer, kind, body);
    // Large frames go out in parts, at message boundaries.
    if (buffer.size() >= 256 * 1024) FlushPeer(peer);
}

// Hands both buffers to the transport, reliable first, and empties them. Without a transport they
// are kept.
void NetworkManager::FlushPeer(Peer& peer) {
    NetworkTransport* transport = GetTransport();
    if (!transport) return;
    if (!peer.reliable.empty()) {
        transport->Send(peer.connection, Channel::Reliable, peer.reliable);
        peer.reliable.clear();
    }
    if (!peer.unreliable.empty()) {
        transport->Send(peer.connection, Channel::Unreliable, peer.unreliable);
        peer.unreliable.clear();
    }
}

void NetworkManager::FlushAll() {
    for (auto& peer : _peers) FlushPeer(*peer);
    if (NetworkTransport* transport = GetTransport()) transport->Flush();
}

// Counts a bad message and acts once the limit is reached. With maxOffences at 3 the first two are
// only logged and the third ends the connection. The peer may be retired on return, so callers
// should stop handling it.
void NetworkManager::Offend(Peer& peer, const std::string& what) {
    ++_droppedMessages;
    ++peer.offences;
    Log::Warning("[net] Dropped " + what + " from " + PeerName(peer));
    if (peer.offences < maxOffences) return;
    if (_isServer) {
        Log::Warning("[net] Disconnecting " + PeerName(peer) + " after " + std::to_string(peer.offences) +
                     " malformed messages");
        if (peer.approved) {
            DisconnectClient(peer.clientId, "");
        } else {
            const ConnectionId connection = peer.connection;
            GetTransport()->DisconnectRemote(connection);
            RetirePeer(connection);
        }
    } else {
        Log::Warning("[net] Leaving the session: the host sent " + std::to_string(peer.offences) +
                     " malformed messages");
        // Discards the queue; the session itself ends in the next NetworkSend.
        Shutdown(true);
    }
}

void NetworkManager::Dispatch(Peer& peer, uint8_t rawKind, std::span<const uint8_t> body) {
    // Checked before the cast, so the handlers' switches only ever see known kinds.
    if (!IsKnownMessageKind(rawKind)) {
        Offend(peer, "a message of unknown kind " + std::to_string(rawKind));
        return;
    }
    const auto kind = static_cast<MessageKind>(rawKind);
    BufferReader reader(body);
    const ConnectionId connection = peer.connection;
    try {
        if (_isServer)
            HandleOnServer(peer, kind, reader);
        else
            HandleOnClient(peer, kind, reader);
    } catch (const NetworkBufferException& error) {
        if (Peer* still = FindPeer(connection))
            Offend(*still, std::string("a malformed ") + ToString(kind) + " message (" + error.what() + ")");
    } catch (...) {
        LogCurrentException(std::string("[net] Handling a ") + ToString(kind) + " message");
    }
}

// Gates messages by the sender's progress: until it has requested, only a ConnectionRequest is
// accepted, and until it is approved everything else is dropped without an offence.
void NetworkManager::HandleOnServer(Peer& peer, MessageKind kind, BufferReader& reader) {
    if (!peer.requested) {
        if (kind != MessageKind::ConnectionRequest) {
            Offend(peer, std::string("a ") + ToString(kind) + " message before the connection request");
            return;
        }
        HandleConnectionRequest(peer, DecodeConnectionRequest(reader));
        return;
    }
    if (!peer.approved) return;  // refused and closing
    switch (kind) {
        case MessageKind::ConnectionRequest:
            Offend(peer, "a second connection request");
            return;
        case MessageKind::SceneSyncLoaded: {
            const SceneAckMessage ack = DecodeSceneAck(reader);
            // Accepted once and only for the id sent with the SceneSync, so a repeated or
            // mismatched report cannot trigger the spawns again.
            if (peer.synchronised || ack.eventId != peer.syncEvent) {
                Offend(peer, "an unexpected synchronisation report");
                return;
            }
            peer.synchronised = true;
            const ClientId clientId = peer.clientId;
            // A network scene load that began (or ended) while it synchronised: it loads that
            // scene too before it gets spawns.
            if (!CatchUpSceneLoad(peer)) SendSpawnsTo(peer);
            QueueMessage(peer, MessageKind::SceneSyncDone, SceneAckMessage{ack.eventId});
            _sceneManager->OnSynchronizeCompleteEvent.Raise(clientId);
            return;
        }
        case MessageKind::SceneLoaded: {
            const SceneAckMessage ack = DecodeSceneAck(reader);
            _sceneManager->OnClientLoaded(peer.clientId, ack.eventId);
            return;
        }
        case MessageKind::VariableChange:
            HandleVariableChange(peer, DecodeVariableChange(reader));
            return;
        case MessageKind::ServerCall:
        case MessageKind::ClientCall:
            HandleRemoteCall(peer, kind, DecodeRemoteCall(reader));
            return;
        case MessageKind::TransformState:
            HandleTransformState(peer, DecodeTransformState(reader));
            return;
        default:
            Offend(peer, std::string("a ") + ToString(kind) + " message, which only the host sends");
            return;
    }
}

void NetworkManager::HandleOnClient(Peer& peer, MessageKind kind, BufferReader& reader) {
    // Disconnect is let through as well, because a refused client receives its reason without ever
    // being approved.
    if (!_isConnectedClient && kind != MessageKind::ConnectionApproved && kind != MessageKind::Disconnect) {
        Offend(peer, std::string("a ") + ToString(kind) + " message before the approval");
        return;
    }
    switch (kind) {
        case MessageKind::ConnectionApproved: {
            const ConnectionApprovedMessage message = DecodeConnectionApproved(reader);
            if (_isConnectedClient || message.clientId == ServerClientId) {
                Offend(peer, "an unexpected approval");
                return;
            }
            _localClientId = message.clientId;
            _isConnectedClient = true;
            _connectedIds = {message.clientId};
            OnClientConnectedEvent.Raise(message.clientId);
            return;
        }
        case MessageKind::Disconnect:
            // Only stores the reason. The session ends when the transport reports the connection
            // closed, through OnTransportDisconnect.
            _disconnectReason = DecodeDisconnect(reader).reason;
            return;
        case MessageKind::SceneSync: {
            const SceneSyncMessage message = DecodeSceneSync(reader);
            // The last argument is true for the synchronising load and false for the ordinary
            // SceneLoad below.
            _sceneManager->BeginClientLoad(message.eventId, message.sceneName, true);
            return;
        }
        case MessageKind::SceneSyncDone:
            // The result is not needed, but decoding still exposes a malformed body.
            DecodeSceneAck(reader);
            _sceneManager->OnSynchronizeCompleteEvent.Raise(_localClientId);
            return;
        case MessageKind::SceneLoad: {
            const SceneLoadMessage message = DecodeSceneLoad(reader);
            _sceneManager->BeginClientLoad(message.eventId, message.sceneName, false);
            return;
        }
        case MessageKind::SceneLoadCompleted: {
            const SceneLoadCompletedMessage message = DecodeSceneLoadCompleted(reader);
            // The client takes over the host's active scene before the event, so listeners see the
            // new name.
            _sceneManager->_activeScene = message.sceneName;
            _sceneManager->OnLoadEventCompletedEvent.Raise(message.sceneName, message.mode, message.completed,
                                                           message.timedOut);
            return;
        }
        case MessageKind::Spawn:
            ApplySpawn(DecodeSpawn(reader));
            return;
        case MessageKind::Despawn:
            ApplyDespawn(DecodeDespawn(reader));
            return;
        case MessageKind::Ownership:
            ApplyOwnership(DecodeOwnership(reader));
            return;
        case MessageKind::VariableChange:
            HandleVariableChange(peer, DecodeVariableChange(reader));
            return;
        case MessageKind::ServerCall:
        case MessageKind::ClientCall:
            HandleRemoteCall(peer, kind, DecodeRemoteCall(reader));
            return;
        case MessageKind::TransformState:
            HandleTransformState(peer, DecodeTransformState(reader));
            return;
        default:
            Offend(peer, std::string("a ") + ToString(kind) + " message, which only clients send");
            return;
    }
}

// ---- instance handlers ----

bool NetworkManager::AddInstanceHandler(const Template& networkTemplate,
                                        std::shared_ptr<INetworkTemplateInstanceHandler> handler) {
    if (!handler) return false;
    // The first handler for a template wins: adding another returns false and changes nothing
    // until the first is removed.
    return _handlers.emplace(HashName(networkTemplate.GetAddress()), std::move(handler)).second;
}

bool NetworkManager::RemoveInstanceHandler(const Template& networkTemplate) {
    return _handlers.erase(HashName(networkTemplate.GetAddress())) > 0;
}

// The map keeps a share in the handler, so the raw pointer holds until RemoveInstanceHandler, or
// longer if someone else shares it. Null means no handler is registered.
INetworkTemplateInstanceHandler* NetworkManager::GetInstanceHandler(const Template& networkTemplate) const {
    const auto it = _handlers.find(HashName(networkTemplate.GetAddress()));
    return it == _handlers.end() ? nullptr : it->second.get();
}

}  // namespace engine::net
