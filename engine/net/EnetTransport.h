#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/net/NetworkTransport.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

// Direct UDP connections over ENet: the host listens on an address and port, clients connect
// to it. Packets carry ENet's CRC32, so stray or damaged datagrams are dropped by ENet itself.
class EnetTransport final : public NetworkTransport {
public:
    std::string address = "127.0.0.1";
    int32_t port = 7777;
    // Where the host listens; empty listens on `address`.
    std::string listenAddress;
    int32_t maxConnections = 8;
    // A peer that answers nothing for this long (milliseconds) is disconnected.
    int32_t timeoutMinimumMs = 5000;
    int32_t timeoutMaximumMs = 30000;
    // The largest packet accepted from a peer; larger ones are refused by ENet.
    int32_t maxPacketSize = 1024 * 1024;

    ENGINE_FIELDS(EnetTransport, address, port, listenAddress, maxConnections, timeoutMinimumMs,
                  timeoutMaximumMs, maxPacketSize)

    EnetTransport() = default;
    ~EnetTransport() override;

    void SetConnectionData(std::string address, uint16_t port, std::string listenAddress = "");
    // The port the host is bound to (the chosen one when `port` is 0).
    uint16_t GetBoundPort() const { return _boundPort; }

    bool StartServer() override;
    bool StartClient() override;
    void Poll(ITransportListener& listener) override;
    bool Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) override;
    void Flush() override;
    void DisconnectRemote(ConnectionId connection) override;
    bool IsIdle() const override;
    void Shutdown() override;
    bool IsRunning() const override { return _host != nullptr; }
    std::string Describe(ConnectionId connection) const override;

    // Bytes handed to the socket since the host was made (UDP payloads, ENet headers included).
    uint64_t TotalSentBytes() const;

    // Drops every connection without telling the peers (a crashed process); for tests of the
    // other side's timeout.
    void AbandonForTest();

protected:
    void OnDestroy() override;

private:
    bool CreateHost(bool server);
    _ENetPeer* Find(ConnectionId connection) const;
    void ApplyTimeout(_ENetPeer* peer) const;

    _ENetHost* _host = nullptr;
    std::unordered_map<ConnectionId, _ENetPeer*> _peers;
    ConnectionId _nextConnection = 1;
    uint16_t _boundPort = 0;
    bool _isServer = false;
};

}  // namespace engine::net
