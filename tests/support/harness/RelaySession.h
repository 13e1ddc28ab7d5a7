#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CoreFixture.h"
#include "RelayServer.h"
#include "engine/online/RelayTransport.h"
#include "engine/online/ServicesProtocol.h"
#include "harness/NetSession.h"

// Networked sessions through the services' relay: a services core and its relay on a loopback
// port, in process, and a host and clients whose network managers use the relay transport. The
// relay is stepped between the peers, so one thread runs everything in bounded loops.
namespace relaytest {

using engine::online::Allocation;
using engine::online::JoinAllocation;
using engine::online::RelayTransport;
using nettest::ClientId;
using nettest::Peer;
using servicetest::CoreFixture;

// The services (sign-in and allocations over the core's request handler) and the relay.
struct RelayRig : CoreFixture {
    std::unique_ptr<services::RelayServer> server;

    RelayRig() {
        server = std::make_unique<services::RelayServer>(*core, services::RelayConfig{});
        server->Open();
        core->SetRelayEndpoint({"127.0.0.1", server->Port()});
    }

    Player SignInAs(int index) {
        return SignIn("relay-test-credential-" + std::string(24, static_cast<char>('a' + index)));
    }

    Allocation HostAllocation(const Player& host, int connections, std::string& joinCode) {
        const Allocation allocation =
            engine::online::protocol::ParseAllocation(CreateAllocation(host, connections));
        joinCode = Json(
            Call("POST", "/v1/allocations/" + allocation.allocationId + "/joincode", host.token))["joinCode"];
        return allocation;
    }

    JoinAllocation JoinRelay(const Player& client, const std::string& joinCode) {
        return engine::online::protocol::ParseJoinAllocation(
            Json(Call("POST", "/v1/joins", client.token, servicetest::json{{"joinCode", joinCode}}.dump())));
    }
};

// Puts a relay transport beside the peer's direct one and makes the manager use it.
inline RelayTransport& UseRelay(Peer& peer) {
    peer.App().MakeCurrent();
    auto& relay = peer.manager->GetGameObject().AddComponent<RelayTransport>();
    peer.manager->SetTransport(&relay);
    return relay;
}

// A host and `clients` clients, each signed in as its own player, through one allocation.
struct RelaySession {
    explicit RelaySession(int clients, std::function<void(Peer&)> configure = {})
        : s(clients, std::move(configure)) {
        hostPlayer = rig.SignInAs(0);
        hostRelay = &UseRelay(*s.host);
        hostRelay->SetHostRelayData(rig.HostAllocation(hostPlayer, clients, joinCode));
        for (int i = 0; i < clients; ++i) {
            players.push_back(rig.SignInAs(i + 1));
            relays.push_back(&UseRelay(s.Client(i)));
            relays.back()->SetClientRelayData(rig.JoinRelay(players.back(), joinCode));
        }
    }

    // Starts the host and steps until the relay has admitted it.
    bool StartHost() {
        if (!s.StartHost()) return false;
        return StepUntil([&] { return hostRelay->IsBound(); });
    }

    bool StartClient(size_t index) {
        s.Client(index).App().MakeCurrent();
        return s.Client(index).manager->StartClient();
    }

    // Everyone connected and synchronised, one client after the other.
    bool Connect() {
        if (!StartHost()) return false;
        for (size_t i = 0; i < relays.size(); ++i) {
            if (!StartClient(i)) return false;
            if (!StepUntil([&] { return s.Synchronised(s.Client(i)); })) return false;
        }
        return true;
    }

    void Step() {
        rig.server->Poll(0);
        s.Step();
        rig.server->Poll(0);
    }

    // Bounded by rounds; the short yields only let the loopback datagrams through.
    bool StepUntil(const std::function<bool()>& condition, int maxRounds = 4000) {
        for (int round = 0; round < maxRounds; ++round) {
            if (condition()) return true;
            Step();
            if (round % 4 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return condition();
    }

    void Settle(int rounds = 60) {
        for (int i = 0; i < rounds; ++i) {
            Step();
            if (i % 4 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    Peer& Host() { return *s.host; }
    Peer& Client(size_t index) { return s.Client(index); }

    // Declared first: the peers' transports leave the relay before it closes.
    RelayRig rig;
    nettest::Session s;
    CoreFixture::Player hostPlayer;
    std::vector<CoreFixture::Player> players;
    RelayTransport* hostRelay = nullptr;
    std::vector<RelayTransport*> relays;
    std::string joinCode;
};

}  // namespace relaytest
