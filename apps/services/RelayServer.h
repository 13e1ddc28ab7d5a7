#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ServicesCore.h"

struct _ENetHost;
struct _ENetPeer;

namespace services {

struct RelayConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port
    size_t maxPeers = 1024;
    size_t maxPayload = engine::online::relay::DefaultMaxPayload;
    // A peer that has not bound within this long is disconnected.
    int64_t bindTimeoutMs = 5000;
};

struct RelayCounters {
    uint64_t forwarded = 0;
    uint64_t dropped = 0;  // junk, oversized, unbound or unroutable frames
    uint64_t refused = 0;  // binds refused
};

// The relay's data plane: an ENet host that admits peers presenting a valid allocation id and key
// and forwards Data frames between the host's peer and the client peers of one allocation only,
// tagging each with the client's slot. Poll() is one step; Start() runs steps on a thread.
class RelayServer {
public:
    RelayServer(ServicesCore& core, RelayConfig config);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds the UDP socket; throws std::runtime_error when it cannot.
    void Open();
    uint16_t Port() const { return _port; }

    // One step: handles what arrived within timeoutMs, then frees peers of gone allocations.
    void Poll(uint32_t timeoutMs);
    void Start();
    // Ends the thread (if any) and disconnects every peer.
    void Stop();

    RelayCounters Counters() const;

private:
    struct PeerState {
        _ENetPeer* peer = nullptr;
        int64_t connectedAt = 0;
        bool bound = false;
        std::string allocationId;
        uint8_t slot = 0;
        std::string playerId;
        std::vector<uint8_t> connectionData;
    };
    struct Route {
        _ENetPeer* host = nullptr;
        std::map<uint8_t, _ENetPeer*> clients;
    };

    void OnReceive(_ENetPeer* peer, uint8_t channel, const uint8_t* data, size_t size, uint32_t flags);
    void OnDisconnect(_ENetPeer* peer);
    void Refuse(_ENetPeer* peer, engine::online::relay::RefusalReason reason, const std::string& text);
    void SendFrame(_ENetPeer* peer, uint8_t channel, const std::vector<uint8_t>& frame, uint32_t flags);
    void Unroute(PeerState& state);
    void Housekeeping();

    ServicesCore& _core;
    const RelayConfig _config;
    _ENetHost* _host = nullptr;
    uint16_t _port = 0;
    std::map<_ENetPeer*, PeerState> _peers;
    std::map<std::string, Route> _routes;  // by the host's allocation id
    int64_t _lastHousekeeping = 0;

    std::atomic<bool> _running{false};
    std::thread _thread;
    std::atomic<uint64_t> _forwarded{0}, _dropped{0}, _refused{0};
};

}  // namespace services
