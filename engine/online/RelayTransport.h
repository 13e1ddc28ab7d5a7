#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/net/NetworkTransport.h"
#include "engine/online/OnlineTypes.h"
#include "engine/online/RelayPackets.h"

namespace engine::online {

class RelayConnection;

// The network manager's transport through the services' relay: the host and every client bind
// to the relay with their own allocation and talk through it, the host addressing each client by
// its slot. The host learns of clients from the relay, with the player id the services verified
// for each, and vouches for that id to the approval. Packets larger than one relay frame go as
// fragments; pings detect a silent far end even while the relay's link to it stays up.
class RelayTransport final : public net::NetworkTransport {
public:
    // Host: client connections beyond this many are closed as they arrive.
    int32_t maxConnections = 8;
    // The relay's frame payload limit (its --max-frame); larger packets are split to fit.
    int32_t maxFramePayload = 16 * 1024;
    // The largest packet accepted from a peer, once put together.
    int32_t maxPacketSize = 1024 * 1024;
    // A far end heard nothing from for this long (milliseconds) is disconnected.
    int32_t timeoutMs = 10000;
    // How often a connection is pinged (milliseconds).
    int32_t pingIntervalMs = 500;

    ENGINE_FIELDS(RelayTransport, maxConnections, maxFramePayload, maxPacketSize, timeoutMs, pingIntervalMs)

    RelayTransport();
    ~RelayTransport() override;

    // The host's own allocation (from creating one), used by StartServer.
    void SetHostRelayData(const Allocation& allocation);
    // A client's join allocation, used by StartClient.
    void SetClientRelayData(const JoinAllocation& allocation);
    bool HasHostRelayData() const { return _allocation && _hostData; }
    bool HasClientRelayData() const { return _allocation && !_hostData; }
    // Whether the relay has admitted this peer to its allocation.
    bool IsBound() const;

    bool StartServer() override;
    bool StartClient() override;
    void Poll(net::ITransportListener& listener) override;
    bool Send(net::ConnectionId connection, net::Channel channel, std::span<const uint8_t> data) override;
    void Flush() override;
    void DisconnectRemote(net::ConnectionId connection) override;
    bool IsIdle() const override;
    void Shutdown() override;
    bool IsRunning() const override { return _relay != nullptr; }
    std::string GetVerifiedPlayerId(net::ConnectionId connection) const override;
    std::string Describe(net::ConnectionId connection) const override;

    // Relay frames dropped since the transport started: unknown slots, malformed packets.
    uint64_t DroppedFrameCount() const { return _dropped; }
    // Leaves the relay without a word (a crashed process); for tests of the other side's timeout.
    void AbandonForTest();

protected:
    void OnDestroy() override;

private:
    using Clock = std::chrono::steady_clock;

    struct Link {
        net::ConnectionId id = 0;
        uint8_t slot = 0;
        std::string playerId;
        // Closed by this side: waiting for the far end to leave; nothing more goes either way.
        bool closing = false;
        Clock::time_point lastHeard;
        Clock::time_point lastSent;
        Clock::time_point closingSince;
        std::array<relay::PacketAssembler, net::ChannelCount> assemblers;
        int32_t malformed = 0;
    };

    bool Start(bool server);
    Link* Find(net::ConnectionId connection);
    const Link* Find(net::ConnectionId connection) const;
    Link* FindSlot(uint8_t slot);
    Link& AddLink(net::ConnectionId id, uint8_t slot, std::string playerId);
    // Forgets the link and tells the listener; false when the session ended meanwhile.
    void Drop(net::ConnectionId connection, net::ITransportListener& listener);
    bool SendPayload(const Link& link, std::span<const uint8_t> header, std::span<const uint8_t> body,
                     uint8_t channel, bool reliable);
    void SendControl(uint8_t slot, relay::PacketKind kind, uint8_t channel, bool reliable);
    void HandleData(uint8_t slot, uint8_t channel, std::span<const uint8_t> payload,
                    net::ITransportListener& listener);
    void CheckTimers(net::ITransportListener& listener);
    void Close();
    std::chrono::milliseconds Timeout() const;

    std::optional<Allocation> _allocation;
    std::vector<uint8_t> _hostConnectionData;
    bool _hostData = false;

    std::unique_ptr<RelayConnection> _relay;
    bool _isServer = false;
    // Client: the relay link is going (our own disconnect); it is idle once it has gone.
    bool _leaving = false;
    std::map<net::ConnectionId, Link> _links;
    std::map<uint8_t, net::ConnectionId> _bySlot;
    net::ConnectionId _nextConnection = 1;
    uint64_t _dropped = 0;
};

}  // namespace engine::online

namespace engine {
class TypeRegistry;
namespace online {
// Makes the module's components readable from scene and template files.
void RegisterOnlineTypes(TypeRegistry& registry);
}  // namespace online
}  // namespace engine
