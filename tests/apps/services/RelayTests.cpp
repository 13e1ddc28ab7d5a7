/*
 * Runs a relay server and its clients against each other over loopback and checks who may bind,
 * where frames go, what is dropped and what happens when a side leaves. A test signs players in,
 * lets one create an allocation and a join code, turns the code into an allocation for each guest,
 * and connects a Peer with each. Nothing moves between the sides by itself: Pump steps the server
 * and the registered peers and collects their events, so a test sends, pumps until the expected
 * event or counter shows, then checks it.
 */
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "RelayServer.h"
#include "engine/online/RelayConnection.h"
#include "engine/online/ServicesProtocol.h"

namespace {

using namespace servicetest;
using engine::online::Allocation;
using engine::online::RelayConnection;
using Kind = engine::online::RelayConnection::Event::Kind;
namespace relay = engine::online::relay;
namespace protocol = engine::online::protocol;

// A core and its relay on a loopback port, and peers that the test steps in turn with the relay
// (one thread, bounded loops).
struct RelayFixture : CoreFixture {
    // Being a member of the derived struct, it is destroyed before the members of CoreFixture.
    std::unique_ptr<services::RelayServer> server;

    // One end of a relay link with everything it has reported so far. Events are never cleared, so
    // Has stays true once a kind was seen, and counts run from the first connect.
    struct Peer {
        std::unique_ptr<RelayConnection> link = std::make_unique<RelayConnection>(2);
        std::vector<RelayConnection::Event> events;
        bool Has(Kind kind) const {
            for (const auto& e : events)
                if (e.kind == kind) return true;
            return false;
        }
        // Copies the matching events in order of arrival. The result is empty if there are none,
        // so wait with Pump or check Has before calling front() on it.
        std::vector<RelayConnection::Event> Of(Kind kind) const {
            std::vector<RelayConnection::Event> out;
            for (const auto& e : events)
                if (e.kind == kind) out.push_back(e);
            return out;
        }
    };
    // Not owned. A peer must outlive every later Pump or be taken out first.
    std::vector<Peer*> peers;

    // Tests lower maxPayload to reach the size limit with small frames. The port is read only
    // after Open, then handed to the core as part of the relay endpoint.
    explicit RelayFixture(size_t maxPayload = 1024) {
        services::RelayConfig config;
        config.maxPayload = maxPayload;
        server = std::make_unique<services::RelayServer>(*core, config);
        server->Open();
        core->SetRelayEndpoint({"127.0.0.1", server->Port()});
    }

    // Each round steps the server, then every peer, and only then asks done, so at least one round
    // runs even if the condition already holds. Returns false when the rounds run out. A done that
    // is always false simply lets a fixed number of rounds pass, and done may do work of its own,
    // such as stepping a raw ENet host.
    bool Pump(const std::function<bool()>& done, int rounds = 400) {
        for (int i = 0; i < rounds; ++i) {
            server->Poll(1);
            for (Peer* p : peers) {
                auto events = p->link->Service(1);
                p->events.insert(p->events.end(), events.begin(), events.end());
            }
            if (done()) return true;
        }
        return false;
    }

    // A host allocation (for `connections` clients) and its join code.
    std::pair<Allocation, std::string> Host(const Player& p, int connections) {
        const auto allocation = protocol::ParseAllocation(CreateAllocation(p, connections));
        const std::string code = Json(
            Call("POST", "/v1/allocations/" + allocation.allocationId + "/joincode", p.token))["joinCode"];
        return {allocation, code};
    }
    Allocation JoinAllocation(const Player& p, const std::string& code) {
        return protocol::ParseJoinAllocation(
            Json(Call("POST", "/v1/joins", p.token, json{{"joinCode", code}}.dump())));
    }
    // Registers the peer before connecting, since Pump steps only the listed ones. It stops at
    // either answer, Bound or Refused, so a test that cares which must check. The ASSERT macros
    // need a void function, and a failure leaves this function only, not the calling test.
    void Connect(Peer& peer, const Allocation& allocation) {
        peers.push_back(&peer);
        ASSERT_TRUE(peer.link->Connect(allocation));
        ASSERT_TRUE(Pump([&] { return peer.Has(Kind::Bound) || peer.Has(Kind::Refused); }));
    }
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Relay, ForwardsFramesBetweenTheHostAndEachClientTaggedWithTheClientsSlot) {
    RelayFixture f;
    const auto hostPlayer = f.SignIn(kCredentialA), a = f.SignIn(kCredentialB), b = f.SignIn(kCredentialC);
    auto [allocation, code] = f.Host(hostPlayer, 2);
    RelayFixture::Peer host, clientA, clientB;
    f.Connect(host, allocation);
    f.Connect(clientA, f.JoinAllocation(a, code));
    f.Connect(clientB, f.JoinAllocation(b, code));
    // Each Connect waits for its answer before the next begins, so client a is expected first in
    // the list and b second.
    ASSERT_TRUE(f.Pump([&] { return host.Of(Kind::PeerJoined).size() == 2; }));
    EXPECT_EQ(host.link->Slot(), 0);
    const auto joined = host.Of(Kind::PeerJoined);
    EXPECT_EQ(joined[0].slot, clientA.link->Slot());
    EXPECT_EQ(joined[0].playerId, a.id) << "the host learns who connected, as the server verified it";
    EXPECT_EQ(joined[1].playerId, b.id);

    const auto hello = Bytes("hello from a");
    // Whatever slot a client writes, the host sees the client's own.
    ASSERT_TRUE(clientA.link->Send(7, hello.data(), hello.size(), 1, true));
    ASSERT_TRUE(f.Pump([&] { return host.Has(Kind::Data); }));
    const auto fromA = host.Of(Kind::Data).front();
    EXPECT_EQ(fromA.slot, clientA.link->Slot());
    EXPECT_EQ(fromA.channel, 1);
    EXPECT_EQ(Text(fromA.payload), "hello from a");

    const auto reply = Bytes("to b only");
    // For the host the slot names the receiver. The client sees slot 0 on arrival, the host's own.
    ASSERT_TRUE(host.link->Send(clientB.link->Slot(), reply.data(), reply.size(), 0, false));
    ASSERT_TRUE(f.Pump([&] { return clientB.Has(Kind::Data); }));
    EXPECT_EQ(Text(clientB.Of(Kind::Data).front().payload), "to b only");
    EXPECT_EQ(clientB.Of(Kind::Data).front().slot, 0);
    // Twenty more rounds give a misrouted copy time to reach client a before its absence is
    // checked.
    f.Pump([] { return false; }, 20);
    EXPECT_FALSE(clientA.Has(Kind::Data));

    // A client that leaves is reported to the host.
    clientA.link->Disconnect();
    ASSERT_TRUE(f.Pump([&] { return host.Has(Kind::PeerLeft); }));
    EXPECT_EQ(host.Of(Kind::PeerLeft).front().slot, joined[0].slot);
}

TEST(Relay, RefusesWrongKeysAndNeverRoutesToAnotherAllocation) {
    RelayFixture f;
    const auto hostA = f.SignIn(kCredentialA), hostB = f.SignIn(kCredentialB), guest = f.SignIn(kCredentialC);
    auto [allocationA, codeA] = f.Host(hostA, 1);
    auto [allocationB, codeB] = f.Host(hostB, 1);
    RelayFixture::Peer a, b, client;
    f.Connect(a, allocationA);
    f.Connect(b, allocationB);
    f.Connect(client, f.JoinAllocation(guest, codeA));
    // Slot 1 of allocation A has to be taken before host B aims at it, or the probe would prove
    // nothing.
    ASSERT_TRUE(f.Pump([&] { return a.Has(Kind::PeerJoined); }));

    // Host B addresses slot 1, which exists only in allocation A.
    const auto probe = Bytes("not yours");
    ASSERT_TRUE(b.link->Send(1, probe.data(), probe.size()));
    // Read after Send but before the next Pump: the relay has not been stepped in between, so the
    // probe cannot be in this count yet.
    const auto dropped = f.server->Counters().dropped;
    ASSERT_TRUE(f.Pump([&] { return f.server->Counters().dropped > dropped; }));
    f.Pump([] { return false; }, 20);
    EXPECT_FALSE(client.Has(Kind::Data));

    // One bad bind. make runs inside the loop and alters a fresh copy of allocation A, which
    // itself stays intact.
    struct Case {
        const char* what;
        std::function<Allocation()> make;
        relay::RefusalReason reason;
    };
    const std::vector<Case> cases = {
        {"wrong key",
         [&] {
             Allocation wrong = allocationA;
             // Flipping one bit gives a key that differs from the real one whatever its value.
             wrong.key[0] ^= 1;
             return wrong;
         },
         relay::RefusalReason::WrongKey},
        {"unknown allocation",
         [&] {
             Allocation unknown = allocationA;
             // The key is left as it was, so only the id can cause the refusal.
             unknown.allocationId = "0123456789abcdef0123456789abcdef";
             return unknown;
         },
         relay::RefusalReason::UnknownAllocation},
    };
    for (const auto& c : cases) {
        RelayFixture::Peer intruder;
        f.Connect(intruder, c.make());
        // Connect may return at the refusal, before the link is closed, so pump on until the
        // disconnect arrives too.
        ASSERT_TRUE(f.Pump([&] { return intruder.Has(Kind::Disconnected); })) << c.what;
        ASSERT_TRUE(intruder.Has(Kind::Refused)) << c.what;
        EXPECT_EQ(intruder.Of(Kind::Refused).front().reason, c.reason) << c.what;
        EXPECT_FALSE(intruder.link->IsBound()) << c.what;
        // The intruder dies with this loop pass, and its pointer, the last one added, must go
        // first or the next Pump would follow it.
        f.peers.pop_back();
    }
    EXPECT_FALSE(a.Has(Kind::Disconnected)) << "the rightful host keeps its place";
}

TEST(Relay, DropsJunkAndOversizedFramesAndKeepsServing) {
    RelayFixture f(64);
    const auto hostPlayer = f.SignIn(kCredentialA), guest = f.SignIn(kCredentialB);
    auto [allocation, code] = f.Host(hostPlayer, 1);
    RelayFixture::Peer host, client;
    f.Connect(host, allocation);
    f.Connect(client, f.JoinAllocation(guest, code));

    // An unbound raw ENet peer sending frames before (instead of) a bind.
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = f.server->Port();
    // No address makes this a client-only host, with one peer, two channels and no bandwidth
    // limit.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetPeer* rawPeer = enet_host_connect(raw, &address, 2, 0);
    bool connected = false;
    // The raw host is not in the peer list, so the condition steps it by hand. ENet finishes the
    // connect only while both ends are being serviced.
    f.Pump([&] {
        ENetEvent e;
        while (enet_host_service(raw, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        return connected;
    });
    ASSERT_TRUE(connected);
    const std::vector<std::vector<uint8_t>> junk = {
        {0x77, 1, 2},                                            // unknown type
        {static_cast<uint8_t>(relay::FrameType::Data), 0, 'x'},  // data before binding
        {static_cast<uint8_t>(relay::FrameType::Bind), 1, 2},    // a bind too short
        {},                                                      // empty
    };
    const auto before = f.server->Counters().dropped;
    // Sent reliably, because the wait below needs all four to arrive: one lost frame would keep
    // the counter short.
    for (const auto& frame : junk)
        enet_peer_send(rawPeer, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
    // Puts the queued packets on the wire now instead of at the next service call.
    enet_host_flush(raw);
    // The raw host is still serviced here to keep its connection going, and a received packet
    // belongs to the receiver, who must destroy it.
    ASSERT_TRUE(f.Pump([&] {
        ENetEvent e;
        while (enet_host_service(raw, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        return f.server->Counters().dropped >= before + junk.size();
    }));

    // A bound client sending more than the relay carries, then a frame that fits.
    const std::vector<uint8_t> big(65, 'b'), fits(64, 'f');
    // Send accepts the oversized frame; the limit is tested at the relay, not at the sender.
    ASSERT_TRUE(client.link->Send(0, big.data(), big.size()));
    ASSERT_TRUE(client.link->Send(0, fits.data(), fits.size()));
    ASSERT_TRUE(f.Pump([&] { return host.Has(Kind::Data); }));
    // A single Data event holding the second payload shows that the big frame was dropped and the
    // client stayed bound.
    ASSERT_EQ(host.Of(Kind::Data).size(), 1u);
    EXPECT_EQ(host.Of(Kind::Data).front().payload, fits);
    // Reset drops the connection at once without telling the relay, and the host is destroyed
    // after its peer is done with.
    enet_peer_reset(rawPeer);
    enet_host_destroy(raw);
}

TEST(Relay, TheHostLeavingFreesTheAllocationAndDisconnectsItsClients) {
    RelayFixture f;
    const auto hostPlayer = f.SignIn(kCredentialA), guest = f.SignIn(kCredentialB);
    auto [allocation, code] = f.Host(hostPlayer, 1);
    // Kept in a variable because it is used twice: once while the allocation lives and again after
    // the host has left.
    const auto joined = f.JoinAllocation(guest, code);
    RelayFixture::Peer host, client;
    f.Connect(host, allocation);
    f.Connect(client, joined);
    host.link->Disconnect();
    ASSERT_TRUE(f.Pump([&] { return client.Has(Kind::Disconnected); }));
    EXPECT_EQ(client.Of(Kind::Disconnected).front().disconnectReason, relay::DisconnectReason::HostLeft);
    EXPECT_FALSE(f.core->AllocationAlive(allocation.allocationId));

    RelayFixture::Peer again;
    // The same id and key that worked before are now refused as unknown rather than as a wrong
    // key, since the allocation itself is gone.
    f.Connect(again, joined);
    ASSERT_TRUE(again.Has(Kind::Refused));
    EXPECT_EQ(again.Of(Kind::Refused).front().reason, relay::RefusalReason::UnknownAllocation);
}

}  // namespace
