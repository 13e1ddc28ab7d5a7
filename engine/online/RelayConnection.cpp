/*
 * Runs one ENet connection to a relay server and turns its traffic into events for the caller.
 * Connect starts the attempt and prepares the bind frame; Service sends that frame once ENet
 * connects, and the relay answers with Bound or Refused. Only after Bound does Send accept data,
 * addressed by slot. Progress depends on the caller polling Service. The ending calls differ in
 * whether the relay is told, whether queued packets go first and whether the host survives.
 */
#include "engine/online/RelayConnection.h"

#include <enet/enet.h>

#include <cstring>
#include <mutex>

#include "engine/core/Exceptions.h"

namespace engine::online {

void EnsureEnetInitialized() {
    // If the initialisation throws, call_once leaves the flag unset, so the next caller tries
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw IOException("ENet could not be initialised");
    });
}

// At least one channel is needed, because the bind frame travels on channel 0.
RelayConnection::RelayConnection(uint8_t channels) : _channels(channels == 0 ? 1 : channels) {
    EnsureEnetInitialized();
}

RelayConnection::~RelayConnection() {
    // The peer lives inside the host's memory, so it is reset before the host is destroyed. A
    // reset sends nothing to the relay.
    if (_peer) enet_peer_reset(_peer);
    if (_host) enet_host_destroy(_host);
}

bool RelayConnection::Connect(const Allocation& allocation) {
    // One host at a time: it outlives Disconnect and a reported disconnection, and Connect is
    // refused until DisconnectNow or Abandon clears it.
    if (_host) return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, allocation.relayServer.host.c_str()) != 0) return false;
    address.port = allocation.relayServer.port;
    // The null address makes a host that accepts no incoming connections; it has room for one
    // peer, and the zeros set no bandwidth limits.
    _host = enet_host_create(nullptr, 1, _channels, 0, 0);
    if (!_host) return false;
    _bind = relay::EncodeBind(allocation.IdBytes(), allocation.key);
    _peer = enet_host_connect(_host, &address, _channels, 0);
    // True means only that the attempt has begun; the outcome arrives through Service.
    return _peer != nullptr;
}

// Only the first wait uses timeoutMs. After it, enet_host_check_events drains what is already
// queued without waiting, so one call can return several events.
std::vector<RelayConnection::Event> RelayConnection::Service(uint32_t timeoutMs) {
    std::vector<Event> events;
    if (!_host) return events;
    ENetEvent event;
    int result = enet_host_service(_host, &event, timeoutMs);
    while (result > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // The ENet connection is not reported to the caller, who learns of success from
                // Bound once the relay has accepted the bind frame.
                _connected = true;
                ENetPacket* packet =
                    enet_packet_create(_bind.data(), _bind.size(), ENET_PACKET_FLAG_RELIABLE);
                enet_peer_send(_peer, 0, packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                Event out;
                out.kind = Event::Kind::Disconnected;
                out.disconnectReason = static_cast<relay::DisconnectReason>(event.data);
                events.push_back(std::move(out));
                _connected = _bound = false;
                // ENet has already reset this peer, so the pointer is dropped and later sends fail
                // at once.
                _peer = nullptr;
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                auto decoded = relay::DecodeFrame(event.packet->data, event.packet->dataLength, SIZE_MAX / 2);
                // A packet that does not decode is dropped without an event, as is a decoded frame
                // of a type not handled below.
                if (decoded.frame) {
                    relay::Frame& frame = *decoded.frame;
                    Event out;
                    out.slot = frame.slot;
                    out.channel = event.channelID;
                    bool known = true;
                    switch (frame.type) {
                        case relay::FrameType::Bound:
                            out.kind = Event::Kind::Bound;
                            _bound = true;
                            _slot = frame.slot;
                            break;
                        case relay::FrameType::Refused:
                            out.kind = Event::Kind::Refused;
                            out.reason = frame.reason;
                            out.text = std::move(frame.text);
                            break;
                        case relay::FrameType::PeerJoined:
                            out.kind = Event::Kind::PeerJoined;
                            out.playerId = std::move(frame.text);
                            out.connectionData = std::move(frame.connectionData);
                            break;
                        case relay::FrameType::PeerLeft:
                            out.kind = Event::Kind::PeerLeft;
                            break;
                        case relay::FrameType::Data:
                            out.kind = Event::Kind::Data;
                            out.payload = std::move(frame.payload);
                            break;
                        default:
                            known = false;
                    }
                    if (known) events.push_back(std::move(out));
                }
                // A received packet belongs to the receiver, so it is destroyed whether or not it
                // decoded.
                enet_packet_destroy(event.packet);
                break;
            }
            default:
                break;
        }
        if (!_host) break;
        result = enet_host_check_events(_host, &event);
    }
    return events;
}

bool RelayConnection::Send(uint8_t slot, const uint8_t* data, size_t size, uint8_t channel, bool reliable) {
    if (!_peer || !_bound || channel >= _channels) return false;
    const auto frame = relay::EncodeData(slot, data, size);
    ENetPacket* packet =
        enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    // ENet takes over the packet only when the send succeeds; after a failure it must be destroyed
    // here.
    if (enet_peer_send(_peer, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool RelayConnection::Send(uint8_t slot, std::span<const uint8_t> header, std::span<const uint8_t> body,
                           uint8_t channel, bool reliable) {
    if (!_peer || !_bound || channel >= _channels) return false;
    // Builds the frame directly in the packet, sparing a joined copy of header and body. Two bytes
    // hold the type and slot: a header of 3 bytes and a body of 10 make 15 bytes, with the body
    // starting at offset 5.
    const size_t size = 2 + header.size() + body.size();
    ENetPacket* packet = enet_packet_create(nullptr, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    packet->data[0] = static_cast<uint8_t>(relay::FrameType::Data);
    packet->data[1] = slot;
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!header.empty()) std::memcpy(packet->data + 2, header.data(), header.size());
    if (!body.empty()) std::memcpy(packet->data + 2 + header.size(), body.data(), body.size());
    if (enet_peer_send(_peer, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void RelayConnection::Flush() {
    if (_host) enet_host_flush(_host);
}

// Blocks while the relay acknowledges: 20 rounds of 10 ms, about 200 ms when nothing arrives.
// Packets received meanwhile are discarded, and no Disconnected event is reported. The host stays.
void RelayConnection::Disconnect() {
    if (_peer) {
        enet_peer_disconnect(_peer, 0);
        // Let the disconnect go out; a peer that does not answer is dropped after a short while.
        for (int i = 0; i < 20 && _peer; ++i) {
            ENetEvent event;
            while (_host && enet_host_service(_host, &event, 10) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                    _peer = nullptr;
                    break;
                }
            }
        }
        if (_peer) enet_peer_reset(_peer);
        _peer = nullptr;
    }
    _connected = _bound = false;
}

void RelayConnection::DisconnectLater() {
    // ENet first delivers what is queued, so Service must keep being called; it reports
    // Disconnected at the end. New sends are refused meanwhile.
    if (_peer) enet_peer_disconnect_later(_peer, 0);
}

void RelayConnection::DisconnectNow() {
    // Sends a single notice without waiting for an answer, and must come before the host is
    // destroyed.
    if (_peer) enet_peer_disconnect_now(_peer, 0);
    _peer = nullptr;
    _connected = _bound = false;
    if (_host) enet_host_destroy(_host);
    _host = nullptr;
}

// Drops everything without telling the relay, unlike DisconnectNow; both leave the object ready
// for another Connect.
void RelayConnection::Abandon() {
    if (_peer) enet_peer_reset(_peer);
    _peer = nullptr;
    _connected = _bound = false;
    if (_host) enet_host_destroy(_host);
    _host = nullptr;
}

}  // namespace engine::online
