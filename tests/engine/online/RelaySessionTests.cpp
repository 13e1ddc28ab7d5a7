#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/online/RelayConnection.h"
#include "harness/RelaySession.h"

namespace relaytest {
namespace {

using engine::net::BufferWriter;
using engine::net::ConnectionApprovalRequest;
using engine::net::ConnectionApprovalResponse;
using engine::net::NetworkObjectId;
using nettest::EchoToHost;
using nettest::NetworkObject;
using nettest::NoteToClients;
using nettest::ProbeBehaviour;

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The host's approval as the game will have it: at most 1024 bytes, and a payload naming the
// player the relay verified for the connection.
void ApproveVerifiedPlayers(Peer& host, std::vector<ConnectionApprovalRequest>& seen) {
    host.manager->OnConnectionApprovalEvent
        .Connect([&seen](const ConnectionApprovalRequest& request, ConnectionApprovalResponse& response) {
            seen.push_back(request);
            const std::string named(request.Payload.begin(), request.Payload.end());
            if (request.Payload.size() > 1024)
                response.Reason = "payload too large";
            else if (request.ClientNetworkId != 0 && named != request.VerifiedPlayerId)
                response.Reason = "wrong player";
            response.Approved = response.Reason.empty();
        })
        .Release();
}

TEST(RelaySession, ApprovalHearsTheVerifiedPlayerAndItsRefusalsReachTheClients) {
    RelaySession r(3);
    r.s.WatchSynchronisation();
    std::vector<ConnectionApprovalRequest> seen;
    ApproveVerifiedPlayers(r.Host(), seen);
    // The first names itself; the second names the first; the third sends too much.
    r.Client(0).manager->SetConnectionData(Text(r.players[0].id));
    r.Client(1).manager->SetConnectionData(Text(r.players[0].id));
    std::vector<uint8_t> large = Text(r.players[2].id);
    large.resize(1025, ' ');
    r.Client(2).manager->SetConnectionData(large);

    ASSERT_TRUE(r.StartHost());
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(r.StartClient(i));
    ASSERT_TRUE(r.StepUntil([&] {
        return r.s.Synchronised(r.Client(0)) && !r.Client(1).manager->IsListening() &&
               !r.Client(2).manager->IsListening();
    }));

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].VerifiedPlayerId.empty()) << "the host's own connection is vouched for by nobody";
    std::vector<std::string> verified;
    for (size_t i = 1; i < seen.size(); ++i) verified.push_back(seen[i].VerifiedPlayerId);
    std::sort(verified.begin(), verified.end());
    std::vector<std::string> expected = {r.players[0].id, r.players[1].id, r.players[2].id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(verified, expected) << "each client's own sign-in, whatever its payload says";
    EXPECT_EQ(r.Client(1).manager->DisconnectReason(), "wrong player");
    EXPECT_EQ(r.Client(2).manager->DisconnectReason(), "payload too large");
    EXPECT_TRUE(r.Client(0).manager->IsConnectedClient());
    ASSERT_EQ(r.Host().manager->ConnectedClientsIds().size(), 2u);
    EXPECT_EQ(r.Host().manager->ConnectedClientsIds()[0], 0u);
    // The refused ones left the relay, so the host holds nothing open for them.
    EXPECT_TRUE(r.StepUntil([&] { return r.relays[1]->IsIdle() && r.relays[2]->IsIdle(); }));
}

// A host and three clients through the relay, approval off (its own test above).
class RelayReplication : public ::testing::Test {
protected:
    RelayReplication() : r(3, [](Peer& p) { p.manager->connectionApproval = false; }) {}
    void SetUp() override {
        r.s.WatchSynchronisation();
        ASSERT_TRUE(r.Connect());
    }

    NetworkObject& SpawnProbe(ClientId owner) {
        r.Host().App().MakeCurrent();
        NetworkObject& object = r.Host().Make();
        object.SpawnWithOwnership(owner);
        const NetworkObjectId id = object.GetNetworkObjectId();
        // Every client still in the session has it.
        EXPECT_TRUE(r.StepUntil([&] {
            return std::all_of(r.s.peers.begin(), r.s.peers.end(),
                               [&](auto& p) { return !p->manager->IsConnectedClient() || p->Find(id); });
        }));
        return object;
    }

    RelaySession r;
};

TEST_F(RelayReplication, ClientsAreListedInOrderWithTheirOwnIds) {
    EXPECT_EQ(r.Host().manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1, 2, 3}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.s.IdOf(i), i + 1);
}

TEST_F(RelayReplication, SpawnsVariablesAndCallsReachExactlyTheirPeers) {
    NetworkObject& object = SpawnProbe(2);
    const NetworkObjectId id = object.GetNetworkObjectId();
    ProbeBehaviour* hostCopy = object.GetComponent<ProbeBehaviour>();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.Client(i).Find(id)->IsOwner(), i == 1);

    // The owner writes its own values; another client's write to them is dropped by the host.
    ProbeBehaviour* owner = r.Client(1).Probe(id);
    r.Client(1).App().MakeCurrent();
    owner->secret.SetValue(2.5f);
    owner->shared.SetValue(9);
    r.Client(0).App().MakeCurrent();
    r.Client(0).Probe(id)->shared.SetValue(-1);
    r.Host().App().MakeCurrent();
    hostCopy->hostValue.SetValue(33);
    ASSERT_TRUE(r.StepUntil([&] {
        return hostCopy->secret.Value() == 2.5f && r.Client(0).Probe(id)->shared.Value() == 9 &&
               r.Client(2).Probe(id)->shared.Value() == 9 && r.Client(2).Probe(id)->hostValue.Value() == 33;
    }));
    r.Settle();
    EXPECT_EQ(hostCopy->shared.Value(), 9) << "the non-owner's write never took";
    EXPECT_EQ(r.Client(0).Probe(id)->secret.Value(), 0.0f) << "an owner-read value stays with its owner";
    EXPECT_EQ(r.Client(2).Probe(id)->secret.Value(), 0.0f);

    // Calls: to the host, with the sender taken from the connection; to chosen clients only.
    r.Client(2).App().MakeCurrent();
    BufferWriter echo;
    echo.WritePackedInt32(302);
    ASSERT_TRUE(r.Client(2).Probe(id)->SendServerCall(EchoToHost, echo));
    r.Host().App().MakeCurrent();
    BufferWriter note;
    note.WriteValue(int32_t{7});
    const std::vector<ClientId> targets = {1, 3};
    ASSERT_TRUE(hostCopy->SendClientCall(NoteToClients, note, targets));
    ASSERT_TRUE(r.StepUntil([&] {
        return hostCopy->echoes.size() == 1 && r.Client(0).Probe(id)->notes.size() == 1 &&
               r.Client(2).Probe(id)->notes.size() == 1;
    }));
    r.Settle();
    EXPECT_EQ(hostCopy->echoes.front(), (std::pair<ClientId, int32_t>{3, 302}));
    EXPECT_TRUE(r.Client(1).Probe(id)->notes.empty());

    // Despawn reaches everyone.
    r.Host().App().MakeCurrent();
    object.Despawn(true);
    ASSERT_TRUE(r.StepUntil([&] {
        return std::none_of(r.s.peers.begin(), r.s.peers.end(), [&](auto& p) { return p->Find(id); });
    }));
}

TEST_F(RelayReplication, ABatchLargerThanARelayFrameArrivesWholeAndInOrder) {
    // Enough spawns in one frame to make one reliable packet several relay frames long.
    r.Host().App().MakeCurrent();
    std::vector<NetworkObjectId> ids;
    for (int i = 0; i < 300; ++i) {
        NetworkObject& object = r.Host().Make();
        object.GetComponent<ProbeBehaviour>()->hostValue.SetValue(i);
        object.Spawn();
        ids.push_back(object.GetNetworkObjectId());
    }
    ASSERT_TRUE(r.StepUntil([&] { return r.Client(2).manager->SpawnedObjectCount() == ids.size(); }));
    for (int i = 0; i < 300; i += 37) EXPECT_EQ(r.Client(2).Probe(ids[i])->hostValue.Value(), i);
    EXPECT_EQ(r.Client(2).manager->DroppedMessageCount(), 0u);
}

TEST_F(RelayReplication, ADisconnectWithAReasonAndAShutdownReachEveryClient) {
    r.Host().App().MakeCurrent();
    r.Host().manager->DisconnectClient(2, "0");
    ASSERT_TRUE(r.StepUntil([&] { return !r.Client(1).manager->IsListening(); }));
    EXPECT_EQ(r.Client(1).manager->DisconnectReason(), "0");
    EXPECT_EQ(r.Host().manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1, 3}));

    // The last reliable message of the session still arrives, before the end.
    NetworkObject& object = SpawnProbe(0);
    const NetworkObjectId id = object.GetNetworkObjectId();
    r.Host().App().MakeCurrent();
    object.GetComponent<ProbeBehaviour>()->hostValue.SetValue(5);
    r.Host().manager->Shutdown();
    std::vector<int32_t> valueAtStop;
    for (size_t i : {size_t{0}, size_t{2}}) {
        ProbeBehaviour* remote = r.Client(i).Probe(id);
        r.Client(i)
            .manager->OnClientStoppedEvent
            .Connect([&, remote](bool) { valueAtStop.push_back(remote->hostValue.Value()); })
            .Release();
    }
    ASSERT_TRUE(r.StepUntil([&] {
        return !r.Host().manager->IsListening() && !r.Client(0).manager->IsListening() &&
               !r.Client(2).manager->IsListening();
    }));
    EXPECT_EQ(valueAtStop, (std::vector<int32_t>{5, 5}));
}

TEST_F(RelayReplication, AClientKilledWithoutAGoodbyeIsDetectedByTimeout) {
    for (RelayTransport* relay : r.relays) relay->timeoutMs = 300, relay->pingIntervalMs = 50;
    r.hostRelay->timeoutMs = 300;
    r.hostRelay->pingIntervalMs = 50;
    std::vector<ClientId> gone;
    r.Host().manager->OnClientDisconnectedEvent.Connect([&](ClientId id) { gone.push_back(id); }).Release();
    r.relays[0]->AbandonForTest();
    // Bounded by rounds; each yields a millisecond, so the timeout (wall-clock in the transport,
    // as in the UDP layer) passes well within the bound. The relay still holds the dead peer's
    // link: only the end-to-end silence shows it.
    bool detected = false;
    for (int round = 0; round < 4000 && !detected; ++round) {
        r.rig.server->Poll(0);
        r.Host().App().Step();
        r.Client(1).App().Step();
        r.Client(2).App().Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        detected = !gone.empty();
    }
    ASSERT_TRUE(detected);
    EXPECT_EQ(gone, (std::vector<ClientId>{1}));
    EXPECT_EQ(r.Host().manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 2, 3}));
    EXPECT_TRUE(r.Client(1).manager->IsConnectedClient()) << "the others keep playing";
    EXPECT_TRUE(r.Client(2).manager->IsConnectedClient());
}

TEST_F(RelayReplication, TheHostLosingTheRelayIsATransportFailureAndEndsTheSession) {
    bool failed = false;
    r.Host().manager->OnTransportFailureEvent.Connect([&] { failed = true; }).Release();
    r.rig.server->Stop();
    ASSERT_TRUE(r.StepUntil([&] {
        return failed && !r.Host().manager->IsListening() &&
               std::none_of(r.s.peers.begin(), r.s.peers.end(),
                            [](auto& p) { return p->manager->IsListening(); });
    }));
}

// A client that speaks its own relay packets instead of the transport's.
TEST_F(RelayReplication, JunkFromAClientThroughTheRelayIsDroppedAndTheOthersAreServed) {
    // The third client's seat, taken again by a raw link (the relay replaces the old one).
    const JoinAllocation seat = r.rig.JoinRelay(r.players[2], r.joinCode);
    engine::online::RelayConnection raw(2);
    ASSERT_TRUE(raw.Connect(seat));
    ASSERT_TRUE(r.StepUntil([&] {
        raw.Service(0);
        return raw.IsBound();
    }));
    const std::vector<std::vector<uint8_t>> junk = {
        {},                           // no kind
        {9, 1, 2},                    // unknown kind
        {0},                          // an empty packet
        {3, 0},                       // a ping with a body
        {2, 5, 5},                    // a last fragment with no first
        {1, 1, 1},                    // a fragment, then a whole packet in the middle of it
        {0, 0xFF, 0, 0, 0, 0, 0xFF},  // a whole transport packet of junk messages
    };
    for (int repeat = 0; repeat < 20; ++repeat)
        for (const auto& payload : junk) raw.Send(0, payload.data(), payload.size(), repeat % 2, true);
    raw.Flush();
    NetworkObject& object = SpawnProbe(0);
    const NetworkObjectId id = object.GetNetworkObjectId();
    r.Host().App().MakeCurrent();
    object.GetComponent<ProbeBehaviour>()->hostValue.SetValue(12);
    ASSERT_TRUE(r.StepUntil([&] {
        raw.Service(0);
        return r.Client(0).Probe(id)->hostValue.Value() == 12 &&
               r.Client(1).Probe(id)->hostValue.Value() == 12;
    }));
    EXPECT_GT(r.hostRelay->DroppedFrameCount(), 0u);
    EXPECT_TRUE(r.Host().manager->IsListening());
    EXPECT_TRUE(r.Client(0).manager->IsConnectedClient());
    raw.Disconnect();
}

}  // namespace
}  // namespace relaytest
