#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/online/OnlineTypes.h"
#include "engine/online/RelayProtocol.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::online {

// A peer's link to the relay, for an ENet-based transport: connects to the relay of an
// allocation, binds with its id and key, then sends and receives Data frames tagged with slots.
// The host (slot 0) addresses a client by its slot and hears of clients joining (with the
// player id the relay verified) and leaving; a client sends to the host only. Not thread-safe:
// one thread calls Service and Send.
class RelayConnection {
public:
    struct Event {
        enum class Kind { Bound, Refused, PeerJoined, PeerLeft, Data, Disconnected };
        Kind kind = Kind::Data;
        uint8_t slot = 0;
        uint8_t channel = 0;
        std::string playerId;  // PeerJoined
        std::vector<uint8_t> connectionData;
        std::vector<uint8_t> payload;
        relay::RefusalReason reason = relay::RefusalReason::MalformedFrame;
        std::string text;
        relay::DisconnectReason disconnectReason = relay::DisconnectReason::None;
    };

    explicit RelayConnection(uint8_t channels = 2);
    ~RelayConnection();
    RelayConnection(const RelayConnection&) = delete;
    RelayConnection& operator=(const RelayConnection&) = delete;

    // Starts connecting to the allocation's relay; the bind goes out once connected. False when
    // the relay's address cannot be resolved or no socket could be made.
    bool Connect(const Allocation& allocation);
    // Services the connection for at most timeoutMs and gives what happened. Frames the relay
    // should never send (malformed ones) are dropped.
    std::vector<Event> Service(uint32_t timeoutMs);
    // A Data frame to `slot` (a client sends to the host, slot 0). False when not bound.
    bool Send(uint8_t slot, const uint8_t* data, size_t size, uint8_t channel = 0, bool reliable = true);
    // The same, with the payload made of a header and a body, copied once into the packet.
    bool Send(uint8_t slot, std::span<const uint8_t> header, std::span<const uint8_t> body, uint8_t channel,
              bool reliable);
    void Flush();
    // Leaves the relay, waiting (bounded) for the leave to go out; what is queued is dropped.
    void Disconnect();
    // Leaves once what is queued has been acknowledged; Service reports Disconnected then.
    void DisconnectLater();
    // Leaves at once, with one unacknowledged notice to the relay; nothing more is reported.
    void DisconnectNow();
    // Drops the link without a word (a crashed process); the relay notices by its timeout.
    void Abandon();

    bool IsConnected() const { return _connected; }
    bool IsBound() const { return _bound; }
    uint8_t Slot() const { return _slot; }

private:
    uint8_t _channels;
    _ENetHost* _host = nullptr;
    _ENetPeer* _peer = nullptr;
    std::vector<uint8_t> _bind;
    bool _connected = false;
    bool _bound = false;
    uint8_t _slot = 0;
};

// Makes sure ENet is initialised once in this process (it holds no per-application state).
void EnsureEnetInitialized();

}  // namespace engine::online
