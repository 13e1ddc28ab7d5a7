/*
 * Passes game traffic over ENet between the host and the clients of an allocation, so that they
 * need not reach each other directly. A peer that connects is first only known; it has to send a
 * Bind frame that the services core accepts, which gives it a slot in the route of its allocation.
 * From then on its Data frames go from host to one client or from client to host. Poll drives all
 * of this, on the thread that Start creates, and the peer and route tables have no lock, so Stop
 * joins that thread before touching them.
 */
#include "RelayServer.h"

#include <enet/enet.h>

#include <stdexcept>

#include "engine/online/RelayConnection.h"

namespace services {

using namespace engine::online::relay;

namespace {

// Events can wake Poll far more often than this. The interval keeps the walk over the routes, with
// a question to the core for each, from running on every step.
constexpr int64_t kHousekeepingIntervalMs = 250;

// Carries over just the sender's delivery mode. Other bits must stay out: with ENet's no-allocate
// flag, for one, the packet would point into SendFrame's buffer, which is gone soon after.
uint32_t ForwardFlags(uint32_t flags) {
    return flags & (ENET_PACKET_FLAG_RELIABLE | ENET_PACKET_FLAG_UNSEQUENCED);
}

}  // namespace

RelayServer::RelayServer(ServicesCore& core, RelayConfig config) : _core(core), _config(std::move(config)) {
    engine::online::EnsureEnetInitialized();
}

RelayServer::~RelayServer() { Stop(); }

void RelayServer::Open() {
    // Start calls this as well, so a relay that is already open stays as it is.
    if (_host) return;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, _config.host.c_str()) != 0)
        throw std::runtime_error("the relay address '" + _config.host + "' is not an IPv4 address");
    address.port = _config.port;
    _host = enet_host_create(&address, _config.maxPeers, ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT, 0, 0);
    if (!_host)
        throw std::runtime_error("cannot open the relay's UDP socket on " + _config.host + ":" +
                                 std::to_string(_config.port));
    // ENet refuses a packet larger than this before reassembling it, so nobody can make the relay
    // hold a huge packet in memory. It is a few times the frame limit: a frame just over the limit
    // is still taken (and acknowledged) and then dropped by the relay, rather than refused by ENet,
    // which would leave a reliable sender retrying it until its connection times out.
    _host->maximumPacketSize = 4 * (_config.maxPayload + 2);
    // The most ENet may buffer for one peer until it is delivered, four times the packet limit
    // above: a maxPayload of 1000 gives 4008 bytes per packet and 16032 waiting.
    _host->maximumWaitingData = 16 * (_config.maxPayload + 2);
    ENetAddress bound{};
    // With a configured port of 0 the system picks one, so the real port is read back from the
    // socket.
    enet_socket_get_address(_host->socket, &bound);
    _port = bound.port;
}

void RelayServer::Start() {
    // Done on the caller's thread, so a failure to open the socket is thrown to the caller; thrown
    // on the new thread it would end the program.
    Open();
    // A second Start must not assign to _thread while it is still joinable, as that terminates the
    // program.
    if (_running.exchange(true)) return;
    _thread = std::thread([this] {
        while (_running.load()) Poll(20);
    });
}

// Can be called repeatedly, and also when the relay was opened without a thread. The join may wait
// for a Poll that is under way, which blocks up to 20 ms for events.
void RelayServer::Stop() {
    _running = false;
    if (_thread.joinable()) _thread.join();
    if (!_host) return;
    // This kind of disconnect notifies the peer at once and raises no event later, so OnDisconnect
    // does not run and the tables are emptied by hand below.
    for (auto& [peer, state] : _peers)
        enet_peer_disconnect_now(peer, static_cast<uint32_t>(DisconnectReason::ServerStopping));
    enet_host_flush(_host);
    _peers.clear();
    _routes.clear();
    enet_host_destroy(_host);
    _host = nullptr;
}

RelayCounters RelayServer::Counters() const {
    return RelayCounters{_forwarded.load(), _dropped.load(), _refused.load()};
}

void RelayServer::Poll(uint32_t timeoutMs) {
    if (!_host) return;
    ENetEvent event;
    // Only this first call waits; the loop then takes events that are already queued.
    int result = enet_host_service(_host, &event, timeoutMs);
    // Bounded per step, so that a flood cannot keep one step from ever ending.
    for (int handled = 0; result > 0 && handled < 4096; ++handled) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // ENet reuses its peer objects, so a whole new state is assigned to wipe anything
                // an earlier connection left. The time starts the wait for a Bind frame.
                _peers[event.peer] = PeerState{event.peer, ServicesCore::SteadyMilliseconds()};
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength,
                          event.packet->flags);
                // A received packet belongs to the receiver. OnReceive has to be done with its
                // bytes by now, and it is: what it forwards is encoded into a new frame.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer);
                break;
            default:
                break;
        }
        result = enet_host_check_events(_host, &event);
    }
    Housekeeping();
    // Sends what the handlers and the housekeeping queued now, instead of at the next step.
    enet_host_flush(_host);
}

void RelayServer::SendFrame(ENetPeer* peer, uint8_t channel, const std::vector<uint8_t>& frame,
                            uint32_t flags) {
    // Peers may connect with different channel counts: data sent on channel 5 cannot go to a peer
    // that has only two.
    if (channel >= peer->channelCount) {
        ++_dropped;
        return;
    }
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), flags);
    // ENet takes over the packet when the send succeeds; after a failed send it is still ours to
    // destroy.
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void RelayServer::Refuse(ENetPeer* peer, RefusalReason reason, const std::string& text) {
    ++_refused;
    SendFrame(peer, 0, EncodeRefused(reason, text), ENET_PACKET_FLAG_RELIABLE);
    // The later variant lets queued packets go out first. A plain disconnect would discard the
    // refusal just queued, and the peer would not learn the reason.
    enet_peer_disconnect_later(peer, static_cast<uint32_t>(DisconnectReason::Refused));
}

void RelayServer::OnReceive(ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size,
                            uint32_t flags) {
    const auto found = _peers.find(peer);
    if (found == _peers.end()) {
        ++_dropped;
        return;
    }
    PeerState& state = found->second;
    // A frame that cannot be decoded is counted and ignored; the connection stays up.
    DecodeResult decoded = DecodeFrame(data, size, _config.maxPayload);
    if (!decoded.frame) {
        ++_dropped;
        return;
    }
    Frame& frame = *decoded.frame;
    if (!state.bound) {
        if (frame.type != FrameType::Bind) {
            ++_dropped;
            return;
        }
        if (frame.version != ProtocolVersion) {
            Refuse(peer, RefusalReason::UnsupportedVersion,
                   "relay protocol version " + std::to_string(ProtocolVersion) + " only");
            return;
        }
        const auto bind = _core.RelayBind(frame.allocationId, frame.key);
        if (!bind.accepted) {
            Refuse(peer, bind.reason, bind.message);
            return;
        }
        state.bound = true;
        state.allocationId = bind.allocationId;
        state.slot = bind.slot;
        state.playerId = bind.playerId;
        state.connectionData = bind.connectionData;
        // Creates the route on first use, so host and clients may bind in either order.
        Route& route = _routes[bind.allocationId];
        if (bind.slot == HostSlot) {
            if (route.host && route.host != peer) {
                // With bound cleared, the old host's disconnect event passes through Unroute
                // without effect. Otherwise a host that reconnects could end its own allocation.
                _peers[route.host].bound = false;
                enet_peer_disconnect(route.host, static_cast<uint32_t>(DisconnectReason::Replaced));
            }
            route.host = peer;
            SendFrame(peer, 0, EncodeBound(HostSlot), ENET_PACKET_FLAG_RELIABLE);
            // Tells the host about clients that bound before it, or that stayed while it
            // reconnected.
            for (const auto& [slot, client] : route.clients) {
                const PeerState& other = _peers[client];
                SendFrame(peer, 0, EncodePeerJoined(slot, other.playerId, other.connectionData),
                          ENET_PACKET_FLAG_RELIABLE);
            }
        } else {
            if (auto old = route.clients.find(bind.slot); old != route.clients.end() && old->second != peer) {
                _peers[old->second].bound = false;
                enet_peer_disconnect(old->second, static_cast<uint32_t>(DisconnectReason::Replaced));
                // The host hears that the slot left before it hears below that it joined again.
                // Both frames are reliable and on channel 0, so they arrive in that order.
                if (route.host)
                    SendFrame(route.host, 0, EncodePeerLeft(bind.slot), ENET_PACKET_FLAG_RELIABLE);
            }
            route.clients[bind.slot] = peer;
            SendFrame(peer, 0, EncodeBound(bind.slot), ENET_PACKET_FLAG_RELIABLE);
            if (route.host)
                SendFrame(route.host, 0, EncodePeerJoined(bind.slot, bind.playerId, bind.connectionData),
                          ENET_PACKET_FLAG_RELIABLE);
        }
        return;
    }
    if (frame.type != FrameType::Data) {
        ++_dropped;
        return;
    }
    const auto route = _routes.find(state.allocationId);
    if (route == _routes.end()) {
        ++_dropped;
        return;
    }
    ENetPeer* target = nullptr;
    uint8_t tag = HostSlot;
    // The slot in a host's frame names the receiver, and the receiver sees HostSlot instead. When
    // the host writes 2, client 2 gets the frame tagged HostSlot; when client 2 writes 5, the host
    // gets it tagged 2.
    if (state.slot == HostSlot) {
        // From the host: to one client of this allocation only.
        const auto client = route->second.clients.find(frame.slot);
        if (frame.slot == HostSlot || client == route->second.clients.end()) {
            ++_dropped;
            return;
        }
        target = client->second;
    } else {
        // From a client: always to its own host, tagged with its slot whatever it wrote.
        target = route->second.host;
        tag = state.slot;
    }
    // A client may be bound before its host is; what it sends until then is dropped, not stored.
    if (!target) {
        ++_dropped;
        return;
    }
    SendFrame(target, channel, EncodeData(tag, frame.payload.data(), frame.payload.size()),
              ForwardFlags(flags));
    ++_forwarded;
}

void RelayServer::Unroute(PeerState& state) {
    if (!state.bound) return;
    state.bound = false;
    const auto route = _routes.find(state.allocationId);
    if (route == _routes.end()) return;
    if (state.slot == HostSlot) {
        // Only the peer that the route still names may take it down, not one that was replaced.
        if (route->second.host != state.peer) return;
        // A route does not outlive its host. Clearing bound first means the clients' own
        // disconnect events find nothing left to undo.
        for (const auto& [slot, client] : route->second.clients) {
            _peers[client].bound = false;
            enet_peer_disconnect_later(client, static_cast<uint32_t>(DisconnectReason::HostLeft));
        }
        _routes.erase(route);
        // The id is read from the peer's state because the route, and the key in it, is already
        // erased.
        _core.RelayHostLeft(state.allocationId);
    } else {
        const auto client = route->second.clients.find(state.slot);
        if (client == route->second.clients.end() || client->second != state.peer) return;
        route->second.clients.erase(client);
        if (route->second.host)
            SendFrame(route->second.host, 0, EncodePeerLeft(state.slot), ENET_PACKET_FLAG_RELIABLE);
        // While a host is present the route stays, even with no clients, so that new ones can
        // join.
        if (!route->second.host && route->second.clients.empty()) _routes.erase(route);
    }
}

void RelayServer::OnDisconnect(ENetPeer* peer) {
    const auto found = _peers.find(peer);
    if (found == _peers.end()) return;
    // Unroute works on the stored state, so the entry is erased only afterwards.
    Unroute(found->second);
    _peers.erase(found);
}

void RelayServer::Housekeeping() {
    const int64_t now = ServicesCore::SteadyMilliseconds();
    if (now - _lastHousekeeping < kHousekeepingIntervalMs) return;
    _lastHousekeeping = now;
    for (auto route = _routes.begin(); route != _routes.end();) {
        // The core may end an allocation on its own; this is where the relay finds out and lets
        // the peers go.
        if (_core.AllocationAlive(route->first)) {
            ++route;
            continue;
        }
        const auto reason = static_cast<uint32_t>(DisconnectReason::AllocationFreed);
        if (route->second.host) {
            _peers[route->second.host].bound = false;
            enet_peer_disconnect_later(route->second.host, reason);
        }
        for (const auto& [slot, client] : route->second.clients) {
            _peers[client].bound = false;
            enet_peer_disconnect_later(client, reason);
        }
        route = _routes.erase(route);
    }
    for (auto& [peer, state] : _peers)
        if (!state.bound && state.allocationId.empty() && now - state.connectedAt > _config.bindTimeoutMs) {
            state.allocationId = "-";  // disconnect once
            enet_peer_disconnect_later(peer, static_cast<uint32_t>(DisconnectReason::BindTimeout));
        }
}

}  // namespace services
