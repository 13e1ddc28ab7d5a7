/*
 * Runs a host and its clients as peers in one process and checks how a session starts, replicates,
 * loses members and ends. Handlers are subscribed before the action whose events they record, and
 * the recorded lists are then compared whole, so both a missing event and a wrong order fail. What
 * one peer does reaches another only as frames are stepped, which is why checks on the far side
 * wait in StepUntil or a bounded loop. Several tests make a peer's App current before driving that
 * peer directly. The last two go below the manager and use ENet itself, as a silent host and as a
 * source of junk datagrams.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "harness/NetSession.h"

namespace nettest {
namespace {

using engine::net::ConnectionApprovalRequest;
using engine::net::ConnectionApprovalResponse;

// Copies the characters without a terminating zero, so a payload is exactly as long as its string.
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The host approves payloads of at most 1024 bytes and tells the rest why.
void ApproveSmallPayloads(Peer& host, std::vector<ConnectionApprovalRequest>& seen) {
    host.manager->OnConnectionApprovalEvent
        .Connect([&seen](const ConnectionApprovalRequest& request, ConnectionApprovalResponse& response) {
            // Recorded before the decision, so refused requests are in the list as well.
            seen.push_back(request);
            // The limit is inclusive: 1024 bytes pass, 1025 do not. A reason is set only for a
            // refusal.
            response.Approved = request.Payload.size() <= 1024;
            if (!response.Approved) response.Reason = "payload too large";
        })
        .Release();
}

TEST(NetworkSession, ApprovalSeesEveryConnectionAndListsClientsInOrder) {
    Session s(3);
    s.WatchSynchronisation();
    std::vector<ConnectionApprovalRequest> seen;
    ApproveSmallPayloads(*s.host, seen);
    s.host->manager->SetConnectionData(Text("host"));
    std::vector<std::string> hostEvents;
    s.host->manager->OnServerStartedEvent.Connect([&] { hostEvents.push_back("server started"); }).Release();
    s.host->manager->OnClientStartedEvent.Connect([&] { hostEvents.push_back("client started"); }).Release();
    s.host->manager->OnClientConnectedEvent
        .Connect([&](ClientId id) { hostEvents.push_back("connected " + std::to_string(id)); })
        .Release();
    // Each client needs its own payload before connecting, since the payload travels with the
    // approval request.
    for (size_t i = 0; i < 3; ++i)
        s.Client(i).manager->SetConnectionData(Text("client " + std::to_string(i)));
    ASSERT_TRUE(s.Connect());

    // The host's own connection is approved too, as client 0, and gets its own client events.
    ASSERT_EQ(seen.size(), 4u);
    // The host takes place 0, so the request of Client(i) is seen[i + 1]; seen[2] below therefore
    // carries "client 1".
    EXPECT_EQ(seen[0].ClientNetworkId, 0u);
    EXPECT_EQ(seen[0].Payload, Text("host"));
    EXPECT_EQ(seen[2].Payload, Text("client 1"));
    // Nobody vouches for a player on this direct connection, so the verified id stays empty.
    EXPECT_TRUE(seen[2].VerifiedPlayerId.empty());
    // The host reports both of its starts before its own connection as client 0, and only then the
    // remote clients in the order of their ids.
    EXPECT_EQ(hostEvents, (std::vector<std::string>{"server started", "client started", "connected 0",
                                                    "connected 1", "connected 2", "connected 3"}));
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1, 2, 3}));
    for (size_t i = 0; i < 3; ++i) {
        // Harness indices count from 0 but ids from 1, because id 0 is the host's: Client(2) has
        // id 3.
        EXPECT_EQ(s.IdOf(i), i + 1);
        EXPECT_TRUE(s.Client(i).manager->IsConnectedClient());
        EXPECT_FALSE(s.Client(i).manager->IsServer());
    }
    EXPECT_TRUE(s.host->manager->IsHost());
}

TEST(NetworkSession, AnOversizedPayloadIsRefusedAndTheClientReadsWhy) {
    Session s(2);
    std::vector<ConnectionApprovalRequest> seen;
    ApproveSmallPayloads(*s.host, seen);
    ASSERT_TRUE(s.StartHost());
    Peer& accepted = s.Client(0);
    Peer& refused = s.Client(1);
    // The two payloads sit on either side of the limit, so an off-by-one in the size check or in
    // the transfer of the payload would show.
    accepted.manager->SetConnectionData(std::vector<uint8_t>(1024, 'x'));
    refused.manager->SetConnectionData(std::vector<uint8_t>(1025, 'x'));
    std::vector<std::string> refusedEvents;
    refused.manager->OnClientDisconnectedEvent
        .Connect([&](ClientId) { refusedEvents.push_back("disconnected"); })
        .Release();
    refused.manager->OnClientStoppedEvent.Connect([&](bool) { refusedEvents.push_back("stopped"); })
        .Release();
    ASSERT_TRUE(s.StartClient(accepted));
    ASSERT_TRUE(s.StartClient(refused));
    // Both outcomes are awaited together: one client gets in, while the refusal ends the other's
    // session without any call on that client.
    ASSERT_TRUE(s.StepUntil(
        [&] { return accepted.manager->IsConnectedClient() && !refused.manager->IsListening(); }));

    EXPECT_EQ(refused.manager->DisconnectReason(), "payload too large");
    EXPECT_FALSE(refused.manager->IsConnectedClient());
    // A disconnect from the far side is reported before the client stops.
    EXPECT_EQ(refusedEvents, (std::vector<std::string>{"disconnected", "stopped"}));
    // The host's list holds itself and the accepted client; the refused one leaves no entry.
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1}));
}

TEST(NetworkSession, WithoutApprovalSubscribersConnectionsAreRefused) {
    Session s(1);
    s.host->App().MakeCurrent();
    // Approval is left on and nobody answers it. The failed start must also leave the manager
    // stopped, because the same manager is started again below.
    EXPECT_FALSE(s.host->manager->StartHost()) << "the host's own connection needs an approval";
    EXPECT_FALSE(s.host->manager->IsListening());
    // Only the host's switch is changed; the client keeps its own setting and still gets in.
    s.host->manager->connectionApproval = false;
    s.WatchSynchronisation();
    EXPECT_TRUE(s.Connect()) << "with approval switched off everyone is let in";
}

TEST(NetworkSession, APlayerTemplateGivesEveryApprovedClientItsPlayerObject) {
    Session s(2, [](Peer& p) { p.manager->connectionApproval = false; });
    // Set on the host alone and before connecting, since the player objects are made as clients
    // are approved.
    s.host->manager->playerTemplate = s.host->Template("templates/Probe");
    s.WatchSynchronisation();
    ASSERT_TRUE(s.Connect());
    // Id 0 is included: the host's own client gets a player object like the others.
    for (ClientId id : {0u, 1u, 2u}) {
        NetworkObject* body = s.host->manager->GetPlayerObject(id);
        ASSERT_NE(body, nullptr) << id;
        EXPECT_EQ(body->OwnerClientId(), id);
    }
    // The host has its objects once Connect returns, but the client may need more frames to
    // receive them. Client(1) is the peer with id 2.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(1).manager->GetLocalPlayerObject() != nullptr; }));
    EXPECT_TRUE(s.Client(1).manager->GetLocalPlayerObject()->IsLocalPlayer());
    EXPECT_NE(s.Client(1).manager->GetPlayerObject(0), nullptr) << "the others' player objects are known too";
}

TEST(NetworkSession, DisconnectWithAReasonKeepsTheListAndTheReasonRight) {
    Session s(3, [](Peer& p) { p.manager->connectionApproval = false; });
    s.WatchSynchronisation();
    ASSERT_TRUE(s.Connect());
    // The flag is sampled inside the handler, because the list may change as soon as the handler
    // returns.
    std::vector<std::pair<ClientId, bool>> disconnects;  // id, still listed when raised
    s.host->manager->OnClientDisconnectedEvent
        .Connect([&](ClientId id) { disconnects.emplace_back(id, s.host->manager->IsConnected(id)); })
        .Release();

    s.host->App().MakeCurrent();
    // Id 2 belongs to Client(1). The list is read right after the call, with no frame in between,
    // so the removal has to happen inside it.
    s.host->manager->DisconnectClient(2, "0");
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1, 3})) << "removed at once";
    ASSERT_TRUE(s.StepUntil([&] { return !s.Client(1).manager->IsListening(); }));
    // The text must arrive unchanged; "0" is a reason like any other and must not be taken for no
    // reason.
    EXPECT_EQ(s.Client(1).manager->DisconnectReason(), "0");

    // A client that leaves on its own is still listed while its disconnect is raised.
    s.Client(2).App().MakeCurrent();
    s.Client(2).manager->Shutdown();
    ASSERT_TRUE(s.StepUntil([&] { return !s.host->manager->IsConnected(3); }));
    // For client 2 the flag is true although the list had lost it when DisconnectClient returned,
    // so the event is raised within that call and before the removal.
    EXPECT_EQ(disconnects, (std::vector<std::pair<ClientId, bool>>{{2, true}, {3, true}}));
    EXPECT_EQ(s.Client(2).manager->DisconnectReason(), "") << "a client that left itself was given no reason";
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1}));
}

TEST(NetworkSession, HandlersMayDisconnectClientsWhileAMessageIsHandled) {
    Session s(3);
    s.WatchSynchronisation();
    // Approving the third client drops the first; its own approval must still complete, and
    // the second's state must be left alone.
    s.host->manager->OnConnectionApprovalEvent
        .Connect([&](const engine::net::ConnectionApprovalRequest& request,
                     engine::net::ConnectionApprovalResponse& r) {
            r.Approved = true;
            // Id 3 is Client(2), the last to join. The host's set of clients thus shrinks while
            // the host is still handling the message that asked for approval.
            if (request.ClientNetworkId == 3) s.host->manager->DisconnectClient(1, "make room");
        })
        .Release();
    ASSERT_TRUE(s.StartHost());
    // The first two join one at a time and are fully synchronised, which fixes their ids as 1 and
    // 2 and makes sure client 1 is there to be dropped.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(s.StartClient(s.Client(i)));
        ASSERT_TRUE(s.StepUntil([&] { return s.Synchronised(s.Client(i)); }));
    }
    ASSERT_TRUE(s.StartClient(s.Client(2)));
    ASSERT_TRUE(
        s.StepUntil([&] { return s.Synchronised(s.Client(2)) && !s.Client(0).manager->IsListening(); }));
    EXPECT_EQ(s.Client(0).manager->DisconnectReason(), "make room");
    // Ids are not moved up when a client leaves: the newcomer keeps 3 and the gap at 1 remains.
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 2, 3}));
    EXPECT_EQ(s.Client(2).manager->LocalClientId(), 3u);
    EXPECT_TRUE(s.Client(1).manager->IsConnectedClient());
}

TEST(NetworkSession, ALocalShutdownRaisesTheStopEventsBeforeItsOwnDisconnect) {
    // The first pass shuts down the host, the second the client. Each builds a fresh session, so
    // no events carry over.
    for (const bool hostLeaves : {true, false}) {
        Session s(1, [](Peer& p) { p.manager->connectionApproval = false; });
        s.WatchSynchronisation();
        ASSERT_TRUE(s.Connect());
        Peer& leaving = hostLeaves ? *s.host : s.Client(0);
        // Read while the session still runs: 0 for the host, 1 for the client.
        const ClientId ownId = leaving.manager->LocalClientId();
        std::vector<std::string> events;
        leaving.manager->OnServerStoppedEvent
            .Connect(
                [&](bool wasHost) { events.push_back(wasHost ? "server stopped (host)" : "server stopped"); })
            .Release();
        leaving.manager->OnClientStoppedEvent.Connect([&](bool) { events.push_back("client stopped"); })
            .Release();
        leaving.manager->OnClientDisconnectedEvent
            .Connect([&](ClientId id) {
                // A host may also be told of other clients leaving; only the leaver's own
                // disconnect belongs in this order.
                if (id == ownId) events.push_back("own disconnect");
            })
            .Release();
        leaving.App().MakeCurrent();
        leaving.manager->Shutdown();
        // Shutdown only marks the session for ending. Until a frame completes it, the manager is
        // both listening and shutting down.
        EXPECT_TRUE(leaving.manager->ShutdownInProgress());
        EXPECT_TRUE(leaving.manager->IsListening()) << "the session ends at the end of the frame";
        ASSERT_TRUE(s.StepUntil([&] { return !leaving.manager->IsListening(); }));
        EXPECT_FALSE(leaving.manager->ShutdownInProgress());
        // The host is server and client at once, so it raises both stop events, the server's
        // first. A plain client raises just its own. In both cases the own disconnect comes last,
        // the reverse of a disconnect from the far side.
        if (hostLeaves)
            EXPECT_EQ(events, (std::vector<std::string>{"server stopped (host)", "client stopped",
                                                        "own disconnect"}));
        else
            EXPECT_EQ(events, (std::vector<std::string>{"client stopped", "own disconnect"}));
    }
}

TEST(NetworkSession, ShutdownDeliversTheLastReliableMessages) {
    Session s(1, [](Peer& p) { p.manager->connectionApproval = false; });
    s.WatchSynchronisation();
    ASSERT_TRUE(s.Connect());
    s.host->App().MakeCurrent();
    NetworkObject& object = s.host->Make();
    object.Spawn();
    const auto id = object.GetNetworkObjectId();
    // The object must exist on the client first; otherwise there would be no probe there to
    // receive the value and the call.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Probe(id) != nullptr; }));
    ProbeBehaviour* probe = object.GetComponent<ProbeBehaviour>();
    const int32_t payload = 77;
    engine::net::BufferWriter call;
    call.WriteValue(payload);
    // Queued in the same frame as the shutdown: it must still arrive, and before the disconnect.
    probe->hostValue.SetValue(5);
    const ClientId target = 1;
    // The span points at the local target, so that variable has to stay alive for the call.
    ASSERT_TRUE(probe->SendClientCall(NoteToClients, call, std::span<const ClientId>(&target, 1)));
    s.host->manager->Shutdown();
    // No frame has run since the shutdown was requested, so the client's object is still there and
    // the handler can be connected in time.
    ProbeBehaviour* remote = s.Client(0).Probe(id);
    std::vector<std::string> journalAtStop;
    s.Client(0)
        .manager->OnClientStoppedEvent.Connect([&](bool) { journalAtStop = remote->journal; })
        .Release();
    ASSERT_TRUE(
        s.StepUntil([&] { return !s.Client(0).manager->IsListening() && !s.host->manager->IsListening(); }));
    // The journal is copied at the moment of the stop, so it proves that both messages came before
    // it. It also fixes their order: the value change, then the call made after it.
    EXPECT_EQ(journalAtStop, (std::vector<std::string>{"spawn", "hostValue 0->5", "note 77"}));
}

TEST(NetworkSession, AClientKilledWithoutAGoodbyeIsDetectedByTimeout) {
    // The short limits, 200 to 400 ms, keep the wait for a vanished peer brief.
    Session s(2, [](Peer& p) {
        p.manager->connectionApproval = false;
        p.transport->timeoutMinimumMs = 200;
        p.transport->timeoutMaximumMs = 400;
    });
    s.WatchSynchronisation();
    ASSERT_TRUE(s.Connect());
    std::vector<ClientId> gone;
    s.host->manager->OnClientDisconnectedEvent.Connect([&](ClientId id) { gone.push_back(id); }).Release();
    // The client falls silent without telling the host, so nothing but missing traffic can reveal
    // the loss.
    s.Client(0).transport->AbandonForTest();
    // Bounded by rounds; each round yields a little, so the timeout (wall-clock in the UDP
    // layer) passes well within the bound.
    bool detected = false;
    // The abandoned client is not stepped. Each round sleeps at least 1 ms, so 4000 rounds last at
    // least 4 s, ten times the longest time-out of 400 ms.
    for (int round = 0; round < 4000 && !detected; ++round) {
        s.host->App().Step();
        s.Client(1).App().Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        detected = !gone.empty();
    }
    ASSERT_TRUE(detected);
    // Exactly one entry: the survivor must not time out too, and the lost client must not be
    // reported twice.
    EXPECT_EQ(gone, (std::vector<ClientId>{1}));
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 2}));
    EXPECT_TRUE(s.Client(1).manager->IsConnectedClient()) << "the others keep playing";
}

TEST(NetworkSession, AClientGivesUpOnAHostThatNeverApproves) {
    // Something that accepts the connection but speaks no further.
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // Port 0 lets the system choose a free one, which avoids clashes with other programs. The
    // chosen port is read back below and given to the client.
    address.port = 0;
    ENetHost* mute = enet_host_create(&address, 2, 2, 0, 0);
    ASSERT_NE(mute, nullptr);
    // ENet drops datagrams whose checksum does not match, so both ends must use the same function
    // or the connection would never be made.
    mute->checksum = enet_crc32;
    ENetAddress bound{};
    enet_socket_get_address(mute->socket, &bound);

    Peer client("client");
    client.manager->approvalTimeOut = 0.5f;
    std::vector<std::string> events;
    client.manager->OnClientDisconnectedEvent.Connect([&](ClientId) { events.push_back("disconnected"); })
        .Release();
    client.manager->OnClientStoppedEvent.Connect([&](bool) { events.push_back("stopped"); }).Release();
    client.App().MakeCurrent();
    client.transport->SetConnectionData("127.0.0.1", bound.port);
    ASSERT_TRUE(client.manager->StartClient());
    bool stopped = false;
    for (int frame = 0; frame < 3000 && !stopped; ++frame) {
        client.App().Step();
        ENetEvent event;
        // Servicing the silent host is what lets ENet complete the handshake and acknowledge
        // packets; without it the client would fail to connect rather than wait for approval. The
        // zero time-out keeps the loop from blocking, and a received packet belongs to the
        // receiver, which must destroy it.
        while (enet_host_service(mute, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        stopped = !client.manager->IsListening();
        // A short pause every eighth frame gives the sockets some real time without slowing each
        // frame.
        if (frame % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Destroyed before the assertion, which returns from the test on failure and would leave the
    // host open.
    enet_host_destroy(mute);
    ASSERT_TRUE(stopped);
    // The lower bound, taken from the client's own clock, and the log text below tell the approval
    // time-out apart from a connection that merely broke early.
    EXPECT_GE(client.App().GetClock().unscaledTime, 0.5f) << "not before the time-out";
    EXPECT_EQ(events, (std::vector<std::string>{"disconnected", "stopped"}));
    EXPECT_TRUE(client.Log().Contains("did not approve the connection in time"));
}

TEST(NetworkSession, AFloodOfJunkDatagramsLeavesTheHostServing) {
    Session s(1, [](Peer& p) { p.manager->connectionApproval = false; });
    s.WatchSynchronisation();
    ASSERT_TRUE(s.Connect());
    s.host->App().MakeCurrent();
    NetworkObject& object = s.host->Make();
    object.Spawn();
    const auto id = object.GetNetworkObjectId();

    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ASSERT_NE(socket, ENET_SOCKET_NULL);
    ENetAddress target{};
    enet_address_set_host_ip(&target, "127.0.0.1");
    target.port = s.host->transport->GetBoundPort();
    // A fixed seed sends the same junk on every run, so a failure can be repeated.
    engine::Random random(1234);
    std::vector<uint8_t> junk(1400);
    for (int burst = 0; burst < 20; ++burst) {
        for (int i = 0; i < 100; ++i) {
            // The added 1 rules out empty datagrams, and the upper bound keeps the length within
            // the 1400-byte buffer.
            const size_t length = 1 + static_cast<size_t>(random.Range(0, 1399));
            for (size_t k = 0; k < length; ++k) junk[k] = static_cast<uint8_t>(random.Range(0, 255));
            ENetBuffer buffer;
            buffer.data = junk.data();
            buffer.dataLength = length;
            enet_socket_send(socket, &target, &buffer, 1);
        }
        // Stepping after every 100 datagrams makes the host read junk between its ordinary frames,
        // 2000 datagrams in all. Some may be lost on the way, which does not matter here.
        s.Step();
    }
    enet_socket_destroy(socket);

    ProbeBehaviour* probe = object.GetComponent<ProbeBehaviour>();
    probe->hostValue.SetValue(9);
    // A new value reaching the client shows that the session still works after the flood. The
    // probe may be null until the spawn has arrived, so it is tested before it is read.
    ASSERT_TRUE(s.StepUntil([&] {
        ProbeBehaviour* remote = s.Client(0).Probe(id);
        return remote && remote->hostValue.Value() == 9;
    }));
    // The junk has neither added a client nor pushed the real one out.
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 1}));
}

}  // namespace
}  // namespace nettest
