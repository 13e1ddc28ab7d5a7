/*
 * Carries packets over an ENet host, as a server with many peers or a client with one. StartServer
 * and StartClient both build the host through CreateHost, after which Poll has to be called
 * regularly: it drives ENet's sending, receiving and timeouts and reports events to the listener.
 * Connections are known by id, kept both in _peers and in the peer's data pointer, and a client's
 * only connection is id 0. A listener may call Shutdown, since Poll checks the host again before
 * each round.
 */
#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::net {

namespace {

// ENet's own start-up has to run once per process before any host is made; it keeps no
// state of ours, so applications stepped in one process still share nothing.
bool InitializeEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

// The data pointer holds the id itself, not an address. An empty one reads as 0, the id of a
// client's server.
ConnectionId IdOf(const ENetPeer* peer) {
    return static_cast<ConnectionId>(reinterpret_cast<uintptr_t>(peer->data));
}

std::string AddressText(const ENetAddress& address) {
    char host[64] = {0};
    if (enet_address_get_host_ip(&address, host, sizeof(host)) != 0) return "?";
    return std::string(host) + ":" + std::to_string(address.port);
}

}  // namespace

EnetTransport::~EnetTransport() { Shutdown(); }

void EnetTransport::OnDestroy() { Shutdown(); }

void EnetTransport::SetConnectionData(std::string newAddress, uint16_t newPort,
                                      std::string newListenAddress) {
    address = std::move(newAddress);
    port = newPort;
    listenAddress = std::move(newListenAddress);
}

bool EnetTransport::CreateHost(bool server) {
    Shutdown();
    if (!InitializeEnet()) {
        Log::Error("[net] The UDP layer could not be initialised");
        return false;
    }
    // Checked before the narrowing cast, which would turn 65537 into port 1. A server may use 0,
    // and the system then picks a port.
    if (port < 0 || port > 65535) {
        Log::Error("[net] The port " + std::to_string(port) + " is not a UDP port");
        return false;
    }
    ENetAddress bind{};
    if (server) {
        const std::string& where = listenAddress.empty() ? address : listenAddress;
        if (enet_address_set_host_ip(&bind, where.c_str()) != 0) {
            Log::Error("[net] Cannot listen on '" + where + "': not an IPv4 address");
            return false;
        }
        bind.port = static_cast<enet_uint16>(port);
    }
    const size_t peers = server ? static_cast<size_t>(maxConnections < 1 ? 1 : maxConnections) : 1;
    // A null address makes a host that can only connect out. The two zeros set no bandwidth limit.
    _host = enet_host_create(server ? &bind : nullptr, peers, ChannelCount, 0, 0);
    if (!_host) {
        Log::Error(server ? "[net] Cannot listen on port " + std::to_string(port) + " (in use?)"
                          : std::string("[net] Cannot open a client socket"));
        return false;
    }
    // Both ends must use the same checksum, or ENet drops their packets.
    _host->checksum = enet_crc32;
    _host->maximumPacketSize = static_cast<size_t>(maxPacketSize < 1024 ? 1024 : maxPacketSize);
    _isServer = server;
    ENetAddress bound{};
    if (enet_socket_get_address(_host->socket, &bound) == 0) _boundPort = bound.port;
    return true;
}

bool EnetTransport::StartServer() { return CreateHost(true); }

// Returns true once the attempt has begun; the outcome comes later through Poll, as a connect or a
// disconnect event for id 0.
bool EnetTransport::StartClient() {
    if (!CreateHost(false)) return false;
    ENetAddress target{};
    if (enet_address_set_host_ip(&target, address.c_str()) != 0 || port <= 0 || port > 65535) {
        Log::Error("[net] Cannot connect to '" + address + ":" + std::to_string(port) + "'");
        Shutdown();
        return false;
    }
    target.port = static_cast<enet_uint16>(port);
    ENetPeer* peer = enet_host_connect(_host, &target, ChannelCount, 0);
    if (!peer) {
        Log::Error("[net] Cannot start a connection to " + AddressText(target));
        Shutdown();
        return false;
    }
    peer->data = reinterpret_cast<void*>(uintptr_t{0});
    ApplyTimeout(peer);
    _peers[0] = peer;
    return true;
}

void EnetTransport::ApplyTimeout(ENetPeer* peer) const {
    const auto minimum = static_cast<enet_uint32>(timeoutMinimumMs < 1 ? 1 : timeoutMinimumMs);
    // A maximum below the minimum is raised to it: 5000 and 3000 give 5000 for both. The 0 passed
    // below keeps ENet's default retry limit.
    const auto maximum =
        static_cast<enet_uint32>(timeoutMaximumMs < timeoutMinimumMs ? minimum : timeoutMaximumMs);
    enet_peer_timeout(peer, 0, minimum, maximum);
}

ENetPeer* EnetTransport::Find(ConnectionId connection) const {
    const auto it = _peers.find(connection);
    return it == _peers.end() ? nullptr : it->second;
}

void EnetTransport::Poll(ITransportListener& listener) {
    // Bounded: a flood cannot keep one frame here for ever.
    for (int budget = 4096; _host && budget > 0; --budget) {
        ENetEvent event;
        const int result = enet_host_service(_host, &event, 0);
        if (result < 0) {
            Log::Error("[net] The UDP socket failed");
            // Shut down before the listener hears of it, so that it finds a stopped transport and
            // may start a new one.
            Shutdown();
            listener.OnTransportFailure();
            return;
        }
        if (result == 0) return;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                ConnectionId id = 0;
                if (_isServer) {
                    id = _nextConnection++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                    ApplyTimeout(event.peer);
                    _peers[id] = event.peer;
                }
                listener.OnTransportConnect(id);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const ConnectionId id = IdOf(event.peer);
                const Channel channel = event.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                // A view of ENet's packet, which is destroyed after the call: a listener that
                // needs the bytes later must copy them.
                std::span<const uint8_t> data(event.packet->data, event.packet->dataLength);
                // A packet whose handling throws is logged; the exception must not end the loop or
                // skip the destroy below.
                try {
                    listener.OnTransportData(id, channel, data);
                } catch (...) {
                    LogCurrentException("[net] Handling a packet");
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const ConnectionId id = IdOf(event.peer);
                // Done before the callback, so a Send to this id from there returns false, and the
                // peer is not touched after a listener that may shut the host down.
                _peers.erase(id);
                event.peer->data = nullptr;
                listener.OnTransportDisconnect(id);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

bool EnetTransport::Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) {
    ENetPeer* peer = Find(connection);
    if (!peer || peer->state != ENET_PEER_STATE_CONNECTED) return false;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    // ENet copies the bytes here, so the caller's buffer is free again on return. True means
    // queued, not delivered.
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return false;
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
        // enet_peer_send takes the packet over only when it succeeds.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetTransport::Flush() {
    if (_host) enet_host_flush(_host);
}

void EnetTransport::DisconnectRemote(ConnectionId connection) {
    // Packets already queued go out first. The peer stays in _peers until Poll reports its
    // disconnect.
    if (ENetPeer* peer = Find(connection)) enet_peer_disconnect_later(peer, 0);
}

bool EnetTransport::IsIdle() const {
    if (!_host) return true;
    for (const auto& [id, peer] : _peers)
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) return false;
    return true;
}

void EnetTransport::Shutdown() {
    if (!_host) return;
    for (auto& [id, peer] : _peers) peer->data = nullptr;
    _peers.clear();
    // Last chance for queued packets. Destroying the host sends no disconnect notices, so a polite
    // stop calls DisconnectRemote first and polls until IsIdle.
    enet_host_flush(_host);
    enet_host_destroy(_host);
    _host = nullptr;
    _boundPort = 0;
}

uint64_t EnetTransport::TotalSentBytes() const { return _host ? _host->totalSentData : 0; }

void EnetTransport::AbandonForTest() {
    if (!_host) return;
    // A reset drops the peer without sending anything, and unlike in Shutdown nothing is flushed.
    for (auto& [id, peer] : _peers) enet_peer_reset(peer);
    _peers.clear();
    enet_host_destroy(_host);
    _host = nullptr;
}

std::string EnetTransport::Describe(ConnectionId connection) const {
    if (ENetPeer* peer = Find(connection)) return AddressText(peer->address);
    return "connection " + std::to_string(connection);
}

}  // namespace engine::net
