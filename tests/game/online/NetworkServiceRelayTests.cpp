/*
 * Runs network services of a host and two clients against a relay server living in the test
 * process, from allocation and join code to an approved connection. Each Seat ties one peer to its
 * own player, fake platform, allocation service and network service. A relay request goes from the
 * network service through the allocation service to the fake platform, whose scripted answer calls
 * the server as that seat's player. Replies and traffic move on only while StepUntil polls the
 * server and steps the peers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "game/online/network/ConnectionPayload.h"
#include "game/online/network/NetworkService.h"
#include "game/online/services/AllocationService.h"
#include "harness/RelaySession.h"

namespace {

using engine::net::ConnectionApprovalRequest;
using engine::net::ConnectionApprovalResponse;
using game::AllocationService;
using game::ConnectionPayload;
using game::NetworkService;
using nettest::ClientId;
using nettest::Peer;
using relaytest::RelayRig;

// Makes a shared_ptr that points at the manager but shares the ownership behind shared_from_this,
// so the manager is not deleted through a second control block.
std::shared_ptr<engine::net::NetworkManager> Share(engine::net::NetworkManager* manager) {
    return std::shared_ptr<engine::net::NetworkManager>(manager->shared_from_this(), manager);
}

// A host and two clients whose network services start through the relay of an in-process
// services server; each peer's relay calls are answered by that server for its own player.
class NetworkServiceRelay : public ::testing::Test {
protected:
    struct Seat {
        Peer* peer = nullptr;
        RelayRig::Player player;
        std::shared_ptr<fakes::FakePlatform> platform;
        std::shared_ptr<AllocationService> allocations;
        std::shared_ptr<NetworkService> service;
        engine::online::RelayTransport* relay = nullptr;
    };

    // Seat 0 is the host and seats 1 and 2 are clients 0 and 1 of the session. The same index
    // picks the player who signs in, so each seat acts as a different one.
    NetworkServiceRelay() : s(2) {
        seats.push_back(Make(*s.host, 0));
        for (size_t i = 0; i < 2; ++i) seats.push_back(Make(s.Client(i), static_cast<int>(i + 1)));
    }
    ~NetworkServiceRelay() override {
        for (Seat& seat : seats) seat.service->Dispose();
    }

    Seat Make(Peer& peer, int index) {
        // Made current first, because everything that follows is set up for this peer's
        // application.
        peer.App().MakeCurrent();
        Seat seat;
        seat.peer = &peer;
        seat.player = rig.SignInAs(index);
        // Beside the direct transport, as in the game's network manager template.
        seat.relay = &peer.manager->GetGameObject().AddComponent<engine::online::RelayTransport>();
        seat.platform = std::make_shared<fakes::FakePlatform>(peer.App());
        // Copied because the answers below outlive this function's local seat; they capture the
        // player by value and the fixture through this.
        const RelayRig::Player player = seat.player;
        seat.platform->answerAllocation = [this, player](const fakes::FakePlatform::Call& call) {
            // The number is the connection count passed to CreateAllocationAsync, and the parsed
            // reply becomes the task's result.
            return engine::online::protocol::ParseAllocation(rig.CreateAllocation(player, call.number));
        };
        seat.platform->answerJoinCode = [this, player](const fakes::FakePlatform::Call& call) {
            const auto reply =
                rig.Call("POST", "/v1/allocations/" + call.argument + "/joincode", player.token);
            return rig.Json(reply)["joinCode"].get<std::string>();
        };
        seat.platform->answerJoin = [this, player](const fakes::FakePlatform::Call& call) {
            const auto reply = rig.Call("POST", "/v1/joins", player.token,
                                        servicetest::json{{"joinCode", call.argument}}.dump());
            // The throw lands in the fake's task and ends at the caller's error callback. An
            // unknown code such as "ZZZZZZ" therefore comes out of JoinHost as the message "No
            // relay".
            if (reply.status != 200)
                throw engine::online::ServicesException(reply.status, "refused", "No relay");
            return engine::online::protocol::ParseJoinAllocation(rig.Json(reply));
        };
        seat.allocations = std::make_shared<AllocationService>(seat.platform);
        auto data = std::make_shared<game::NetworkServiceData>();
        data->localMode = false;
        seat.service = std::make_shared<NetworkService>(Share(peer.manager), seat.allocations, nullptr, data);
        return seat;
    }

    // Polls the server and steps the session in turn until the condition holds. Every fourth round
    // (3, 7, 11 and so on) sleeps at least 200 microseconds, so the default 4000 rounds allow 1000
    // sleeps, or 200 milliseconds or more. The last check after the loop counts what the final
    // round brought about.
    bool StepUntil(const std::function<bool()>& condition, int maxRounds = 4000) {
        for (int round = 0; round < maxRounds; ++round) {
            if (condition()) return true;
            rig.server->Poll(0);
            s.Step();
            if (round % 4 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return condition();
    }

    // Members are destroyed in reverse order, so the seats go first, while the peers and the
    // server they point to still exist.
    RelayRig rig;
    nettest::Session s;
    std::vector<Seat> seats;
};

TEST_F(NetworkServiceRelay, TheHostRunsOnTheRelayBeforeTheCallerHearsTheCodeAndClientsJoinByIt) {
    Seat& host = seats[0];
    std::vector<ConnectionApprovalRequest> asked;
    host.service->OnConnectionApprovalEvent
        .Connect([&](const ConnectionApprovalRequest& request, ConnectionApprovalResponse& response) {
            // Stored as a copy, since the reference is handed over for this call and the test
            // inspects the requests much later.
            asked.push_back(request);
            // Approves whoever gets this far, so a client that is turned away must have been
            // refused before this handler.
            response.Approved = true;
        })
        .Release();
    std::string joinCode;
    bool hostRunningAtComplete = false;
    host.peer->App().MakeCurrent();
    host.service->CreateHost(
        2,
        [&](const std::string& code) {
            joinCode = code;
            // Taken inside the callback, because a check after more stepping could not tell
            // whether the host was already running when the code was handed out.
            hostRunningAtComplete =
                host.service->IsHostRunning() && host.peer->manager->GetTransport() == host.relay;
        },
        [](const std::string& message) { FAIL() << message; });
    // The code may arrive before the relay transport is bound, so both are awaited before clients
    // try to join.
    ASSERT_TRUE(StepUntil([&] { return !joinCode.empty() && host.relay->IsBound(); }));
    EXPECT_TRUE(hostRunningAtComplete) << "started through the relay from the creation event";
    EXPECT_EQ(host.allocations->GetJoinCode(), joinCode);

    // One client names itself; the other names the host's player, which the relay knows it is not.
    const std::vector<std::string> named = {seats[1].player.id, host.player.id};
    std::vector<std::string> joined(2);
    for (size_t i = 0; i < 2; ++i) {
        Seat& seat = seats[i + 1];
        seat.peer->App().MakeCurrent();
        // Set before JoinHost, so that the identity is in place when the connection is started.
        seat.service->SetConnectionPayload(ConnectionPayload{named[i], "Crew" + std::to_string(i)});
        seat.service->JoinHost(
            joinCode, [&joined, i](const std::string& code) { joined[i] = code; },
            [](const std::string& message) { FAIL() << message; });
    }
    // The refused client isn't listening before it starts either, so its join code must have
    // arrived too; otherwise the wait could end before it had tried.
    ASSERT_TRUE(StepUntil([&] {
        return seats[1].service->IsClientConnected() && !joined[1].empty() &&
               !seats[2].peer->manager->IsListening();
    }));
    // Both clients get the code, even the one refused afterwards: this callback reports the relay
    // join and not the host's approval.
    EXPECT_EQ(joined, (std::vector<std::string>{joinCode, joinCode}));
    EXPECT_EQ(seats[1].peer->manager->GetTransport(), seats[1].relay);
    // The host is 0 and the approved client is 1; the refused client leaves no entry.
    EXPECT_EQ(host.peer->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1}));
    // Three peers make two requests: the host's own and the first client's. That is why the next
    // line looks for the first client at index 1.
    ASSERT_EQ(asked.size(), 2u) << "a payload naming another player never reaches the session's handlers";
    EXPECT_EQ(asked[1].VerifiedPlayerId, seats[1].player.id);
    EXPECT_FALSE(seats[2].service->IsClientConnected());
}

TEST_F(NetworkServiceRelay, RelayFailuresReachTheCallerAndStartNothing) {
    Seat& client = seats[1];
    client.peer->App().MakeCurrent();
    std::string error;
    client.service->JoinHost(
        "ZZZZZZ", [](const std::string&) { FAIL() << "there is no such allocation"; },
        [&](const std::string& message) { error = message; });
    ASSERT_TRUE(StepUntil([&] { return !error.empty(); }));
    EXPECT_EQ(error, "No relay");
    // The attempted code stays readable after the failure, so a join code being present does not
    // mean that a connection exists.
    EXPECT_EQ(client.allocations->GetJoinCode(), "ZZZZZZ");
    EXPECT_FALSE(client.peer->manager->IsListening());

    Seat& host = seats[0];
    // Replaces the fixture's answer for this seat alone. Respond reads the function at call time,
    // and the seat's allocation service shares this platform, so the next CreateHost meets the new
    // answer.
    host.platform->answerAllocation = [](const fakes::FakePlatform::Call&) -> engine::online::Allocation {
        throw engine::online::ServicesException(429, "too_many_allocations", "Too many allocations");
    };
    host.peer->App().MakeCurrent();
    // Without this, "No relay" from the first half would satisfy the wait below at once.
    error.clear();
    host.service->CreateHost(
        2, [](const std::string&) { FAIL() << "no allocation, no host"; },
        [&](const std::string& message) { error = message; });
    ASSERT_TRUE(StepUntil([&] { return !error.empty(); }));
    EXPECT_EQ(error, "Too many allocations");
    // The allocation failed before there was anything to host on, so the manager must not have
    // been started.
    EXPECT_FALSE(host.peer->manager->IsListening());
}

}  // namespace
