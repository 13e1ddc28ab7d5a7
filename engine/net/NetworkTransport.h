#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/net/NetTypes.h"
#include "engine/scene/Component.h"

namespace engine::net {

// The transport's handle of one remote peer. On a client the host is always connection 0.
using ConnectionId = uint32_t;

// What a transport reports while it is polled; all on the main thread.
class ITransportListener {
public:
    virtual ~ITransportListener() = default;
    virtual void OnTransportConnect(ConnectionId connection) = 0;
    // `data` is valid only during the call.
    virtual void OnTransportData(ConnectionId connection, Channel channel, std::span<const uint8_t> data) = 0;
    virtual void OnTransportDisconnect(ConnectionId connection) = 0;
    // The transport cannot go on (its socket failed); the manager shuts down.
    virtual void OnTransportFailure() = 0;
};

// How the network manager reaches its peers. A component on the manager's object, so that a
// template picks the transport (direct sockets, a relay) and its settings. Implementations
// deliver whole packets, in order on the reliable channel, and time out silent peers.
class NetworkTransport : public Component {
public:
    // Opens the listening side (host). False, with the reason logged, when it cannot.
    virtual bool StartServer() = 0;
    // Starts connecting to the host; the connection is reported through Poll.
    virtual bool StartClient() = 0;
    virtual void Poll(ITransportListener& listener) = 0;
    virtual bool Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) = 0;
    // Hands queued packets to the sockets now.
    virtual void Flush() = 0;
    // Ends a connection once what is queued for it has been delivered (bounded by the
    // transport's timeouts); its disconnect is then reported through Poll.
    virtual void DisconnectRemote(ConnectionId connection) = 0;
    // Whether no connection is open or closing any more.
    virtual bool IsIdle() const = 0;
    // Closes everything at once; nothing more is reported.
    virtual void Shutdown() = 0;
    virtual bool IsRunning() const = 0;
    // The player id that the transport vouches for on this connection (a relay that checked
    // the player's sign-in does); empty when it vouches for none.
    virtual std::string GetVerifiedPlayerId(ConnectionId connection) const {
        (void)connection;
        return {};
    }
    // For log lines: the peer's address.
    virtual std::string Describe(ConnectionId connection) const {
        return "connection " + std::to_string(connection);
    }
};

}  // namespace engine::net
