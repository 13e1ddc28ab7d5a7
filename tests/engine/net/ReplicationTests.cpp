/*
 * Runs a host and three clients in one process and checks that spawns, variables, lists, calls,
 * transforms and animators reach the right peers and no others. A test acts on one peer, steps the
 * session until a condition holds, then compares the copies that share an object id. Client index
 * i has client id i + 1, and the host is id 0. Each peer has its own App, so MakeCurrent comes
 * before acting on another peer's objects. Forge goes around the sending side's checks, which
 * leaves the host's own checks to be tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/net/MessageCodec.h"
#include "engine/net/NetworkAnimator.h"
#include "engine/net/NetworkTransform.h"
#include "harness/NetSession.h"

namespace nettest {
namespace {

using engine::net::BufferWriter;
using engine::net::Channel;
using engine::net::MessageKind;
using engine::net::NetworkObjectId;

// A host and three connected clients; approval off (approval has its own tests).
class Replication : public ::testing::Test {
protected:
    Replication() : s(3, [](Peer& p) { p.manager->connectionApproval = false; }) {}
    // A fatal failure here keeps the test body from running, so the tests can count on three
    // connected clients without checking again.
    void SetUp() override {
        s.WatchSynchronisation();
        ASSERT_TRUE(s.Connect());
    }

    // Makes an object on the host, spawns it and steps until each client has a copy, so callers
    // may use Find and Probe on a client without a null check. Because it returns a reference it
    // can't use ASSERT; a timeout is recorded as a failure and the test goes on.
    NetworkObject& SpawnProbe(ClientId owner = 0, bool player = false) {
        s.host->App().MakeCurrent();
        NetworkObject& object = s.host->Make();
        if (player)
            object.SpawnAsPlayerObject(owner);
        else
            object.SpawnWithOwnership(owner);
        const NetworkObjectId id = object.GetNetworkObjectId();
        EXPECT_TRUE(s.StepUntil([&] {
            return std::all_of(s.peers.begin(), s.peers.end(),
                               [&](auto& p) { return p->Find(id) != nullptr; });
        }));
        return object;
    }

    // Sends a hand-made message from a client, as a modified client could.
    void Forge(size_t client, MessageKind kind, const BufferWriter& body) {
        // The frame goes directly to the transport, past the checks in SetValue and the Send
        // calls, and is addressed to id 0, the host. The first argument is an index: Forge(1, ...)
        // arrives as coming from client 2.
        std::vector<uint8_t> batch;
        engine::net::AppendMessage(batch, kind, body.Data());
        s.Client(client).transport->Send(0, Channel::Reliable, batch);
        s.Client(client).transport->Flush();
    }

    Session s;
};

TEST_F(Replication, SpawnsCarryOwnerPlayerFlagAndTheLatestValues) {
    s.host->App().MakeCurrent();
    NetworkObject& object = s.host->Make("templates/Probe", engine::Vector3(1.0f, 2.0f, 3.0f));
    ProbeBehaviour* probe = object.GetComponent<ProbeBehaviour>();
    probe->hostValue.SetValue(41);  // before the spawn: travels with it
    probe->record.SetValue(Pair{3, 0.5f});
    object.SpawnAsPlayerObject(2);
    probe->small.SetValue(200);  // after: a change in the same stream
    const NetworkObjectId id = object.GetNetworkObjectId();
    EXPECT_NE(id, 0u);
    // The value 200 was set after the spawn, so once it shows on a client, the spawn and the
    // values that travelled with it are there too.
    ASSERT_TRUE(s.StepUntil([&] {
        return std::all_of(s.peers.begin(), s.peers.end(),
                           [&](auto& p) { return p->Probe(id) && p->Probe(id)->small.Value() == 200; });
    }));
    for (size_t i = 0; i < 3; ++i) {
        NetworkObject* copy = s.Client(i).Find(id);
        ProbeBehaviour* remote = copy->GetComponent<ProbeBehaviour>();
        EXPECT_EQ(copy->OwnerClientId(), 2u);
        EXPECT_TRUE(copy->IsPlayerObject());
        // Client id 2 sits at index 1, so that peer alone may see itself as local player and
        // owner.
        EXPECT_EQ(copy->IsLocalPlayer(), i == 1);
        EXPECT_EQ(copy->IsOwner(), i == 1);
        EXPECT_EQ(remote->hostValueAtSpawn, 41) << "the spawn's state is in place when the spawn is reported";
        EXPECT_EQ(remote->record.Value(), (Pair{3, 0.5f}));
        EXPECT_EQ(copy->GetTransform().GetPosition().y, 2.0f);
        EXPECT_EQ(s.Client(i).manager->GetPlayerObject(2), copy);
    }
    EXPECT_EQ(s.host->manager->GetPlayerObject(2), &object);

    s.host->App().MakeCurrent();
    // On the host the despawn takes effect inside the call: the count and the player lookup below
    // are checked before any step. The component can still be read here, but not once the frame
    // has ended.
    object.Despawn();
    EXPECT_EQ(probe->despawns, 1) << "told before its object goes at the end of the frame";
    EXPECT_EQ(s.host->manager->GetPlayerObject(2), nullptr);
    ASSERT_TRUE(s.StepUntil([&] {
        return std::none_of(s.peers.begin(), s.peers.end(), [&](auto& p) { return p->Find(id) != nullptr; });
    }));
}

TEST_F(Replication, ThePlayerObjectOutlivesItsOwnersDeparture) {
    NetworkObject& body = SpawnProbe(3, true);
    const NetworkObjectId id = body.GetNetworkObjectId();
    bool bodyFoundWhileLeaving = false;
    // The disconnect event has to come while the player object is still registered for the leaving
    // client; a handler that looks up the body by client id would otherwise get nothing.
    s.host->manager->OnClientDisconnectedEvent
        .Connect(
            [&](ClientId who) { bodyFoundWhileLeaving = s.host->manager->GetPlayerObject(who) == &body; })
        .Release();
    s.Client(2).App().MakeCurrent();
    s.Client(2).manager->Shutdown();
    ASSERT_TRUE(s.StepUntil([&] { return !s.host->manager->IsConnected(3); }));
    EXPECT_TRUE(bodyFoundWhileLeaving);
    EXPECT_TRUE(body.IsSpawned()) << "the game removes the body when it is done with it";
    // Ownership falls back to the host, id 0. It is read on a remaining client to show that the
    // change is replicated and not just made on the host.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Find(id)->OwnerClientId() == 0; }));
}

TEST_F(Replication, VariablesReachExactlyThePeersThatMayReadThem) {
    NetworkObject& object = SpawnProbe(1);
    const NetworkObjectId id = object.GetNetworkObjectId();
    ProbeBehaviour* owner = s.Client(0).Probe(id);
    s.Client(0).App().MakeCurrent();
    // Both values are written by the owner, but they differ in who reads them: secret reaches the
    // owner and the host, shared reaches every peer.
    owner->secret.SetValue(3.5f);
    owner->shared.SetValue(12);
    ProbeBehaviour* hostCopy = object.GetComponent<ProbeBehaviour>();
    ASSERT_TRUE(s.StepUntil([&] {
        return hostCopy->secret.Value() == 3.5f && s.Client(1).Probe(id)->shared.Value() == 12 &&
               s.Client(2).Probe(id)->shared.Value() == 12;
    }));
    // A value that must not arrive can't be waited for. Without settling first, the checks below
    // could pass merely because a message was still on its way.
    s.Settle();
    EXPECT_EQ(s.Client(1).Probe(id)->secret.Value(), 0.0f)
        << "an owner-read value never reaches other clients";
    EXPECT_EQ(s.Client(2).Probe(id)->secret.Value(), 0.0f);

    // A late spawn of the same state (show) carries it only where it may be read.
    NetworkObject* before = s.Client(2).Find(id);
    s.host->App().MakeCurrent();
    object.NetworkHide(3);
    object.NetworkShow(3);
    // The id stays the same across hide and show, so a changed pointer is what tells the new copy
    // from the old one. The old pointer is only compared, not followed, since its object may be
    // gone.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(2).Find(id) && s.Client(2).Find(id) != before; }));
    EXPECT_EQ(s.Client(2).Probe(id)->shared.Value(), 12);
    EXPECT_EQ(s.Client(2).Probe(id)->secret.Value(), 0.0f);

    // Readers may not write: the change stays local-free and is logged.
    s.Client(1).App().MakeCurrent();
    // This peer is client 2: not the owner, who writes shared, and not the host, who writes
    // hostValue. The values are read back without a step in between, so the refusal has to happen
    // within SetValue itself.
    s.Client(1).Probe(id)->shared.SetValue(99);
    s.Client(1).Probe(id)->hostValue.SetValue(99);
    EXPECT_EQ(s.Client(1).Probe(id)->shared.Value(), 12);
    EXPECT_TRUE(s.Client(1).Log().Contains("may not write 'shared'"));
}

TEST_F(Replication, TheHostDropsAWriteFromAnyoneButTheOwner) {
    NetworkObject& object = SpawnProbe(1);
    const NetworkObjectId id = object.GetNetworkObjectId();
    ProbeBehaviour* hostCopy = object.GetComponent<ProbeBehaviour>();
    // Client 2 pretends to write the owner-written "shared" (variable 2) and the host's own
    // "hostValue" (variable 0).
    for (uint16_t variable : {uint16_t{2}, uint16_t{0}}) {
        // The message is built in two layers. The inner buffer holds just the new value, and the
        // outer body names the object, behaviour 0 and the variable's index, then carries the
        // inner bytes.
        BufferWriter change;
        change.WriteValue(int32_t{666});
        BufferWriter body;
        engine::net::Encode(body, engine::net::VariableChangeMessage{id, 0, variable, change.Data()});
        Forge(1, MessageKind::VariableChange, body);
    }
    // One warning is expected for each of the two forged changes; waiting for the first alone
    // would leave the second untested.
    ASSERT_TRUE(s.StepUntil([&] { return s.host->Log().Count(engine::LogLevel::Warning) >= 2; }));
    s.Settle();
    EXPECT_EQ(hostCopy->shared.Value(), 0);
    EXPECT_EQ(hostCopy->hostValue.Value(), 0);
    // The owner's copy is looked at as well, because the host must neither apply the change nor
    // pass it on.
    EXPECT_EQ(s.Client(0).Probe(id)->shared.Value(), 0);
    EXPECT_TRUE(s.host->Log().Contains("from client 2, which may not write it"));
    EXPECT_TRUE(s.host->manager->IsConnected(2)) << "a refused write is no malformed message";

    // The owner's own write goes through and on to everyone else.
    s.Client(0).App().MakeCurrent();
    s.Client(0).Probe(id)->shared.SetValue(5);
    // Clients are linked through the host, so when client 3 has the value, the host's copy read
    // below must have it already.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(2).Probe(id)->shared.Value() == 5; }));
    EXPECT_EQ(hostCopy->shared.Value(), 5);
}

TEST_F(Replication, ListChangesReplayInOrderOnEveryReader) {
    NetworkObject& object = SpawnProbe(1);
    const NetworkObjectId id = object.GetNetworkObjectId();
    s.Client(0).App().MakeCurrent();
    auto& items = s.Client(0).Probe(id)->items;
    // Step by step the list is [10], [10, 20], [10, 15, 20], [11, 15, 20], [11, 15], [15] and [15,
    // 30].
    items.Add(10);
    items.Add(20);
    items.Insert(1, 15);
    items.Set(0, 11);
    items.Remove(20);
    items.RemoveAt(0);
    items.Add(30);
    const std::vector<uint64_t> expected = {15, 30};
    ASSERT_EQ(items.Items(), expected);
    ASSERT_TRUE(s.StepUntil([&] {
        return object.GetComponent<ProbeBehaviour>()->items.Items() == expected &&
               s.Client(1).Probe(id)->items.Items() == expected &&
               s.Client(2).Probe(id)->items.Items() == expected;
    }));
    // An entry reads kind, value, index. The kinds here are 0 for Add, 1 for Insert, 2 for Remove,
    // 3 for RemoveAt and 4 for Set. Set reports the new value, while RemoveAt reports the one
    // taken out, which is why 11 appears twice. Remove(20) reports index 2, where 20 stood after
    // the insert had moved it.
    const std::vector<std::string> changes = {"items 0 10 @0", "items 0 20 @1", "items 1 15 @1",
                                              "items 4 11 @0", "items 2 20 @2", "items 3 11 @0",
                                              "items 0 30 @1"};
    // The journal also records spawns, calls and other variables, so only the lines of the list
    // are compared.
    auto onlyItems = [](const std::vector<std::string>& journal) {
        std::vector<std::string> out;
        for (const auto& line : journal)
            if (line.rfind("items", 0) == 0) out.push_back(line);
        return out;
    };
    EXPECT_EQ(onlyItems(s.Client(2).Probe(id)->journal), changes);
    EXPECT_EQ(onlyItems(object.GetComponent<ProbeBehaviour>()->journal), changes);

    s.Client(0).App().MakeCurrent();
    items.Clear();
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(1).Probe(id)->items.Count() == 0; }));
    // A list arrives whole with a spawn.
    s.Client(0).Probe(id)->items.Add(7);
    ASSERT_TRUE(s.StepUntil([&] { return object.GetComponent<ProbeBehaviour>()->items.Count() == 1; }));
    NetworkObject* before = s.Client(2).Find(id);
    s.host->App().MakeCurrent();
    object.NetworkHide(3);
    object.NetworkShow(3);
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(2).Find(id) && s.Client(2).Find(id) != before; }));
    // The fresh copy gets the current content, [7], and none of the changes that led to it.
    EXPECT_EQ(s.Client(2).Probe(id)->items.Items(), std::vector<uint64_t>{7});
}

TEST_F(Replication, CallsToTheHostLearnTheSenderFromTheConnection) {
    NetworkObject& object = SpawnProbe();
    const NetworkObjectId id = object.GetNetworkObjectId();
    // Indices 2 and 0 are clients 3 and 1, so the host should record the pairs {3, 102} and {1,
    // 100}.
    for (size_t i : {size_t{2}, size_t{0}}) {
        s.Client(i).App().MakeCurrent();
        BufferWriter payload;
        // The payload is just a number, and a call message has no field for a sender, so the id in
        // the echo has to come from the host's knowledge of the connection.
        payload.WritePackedInt32(static_cast<int32_t>(100 + i));
        ASSERT_TRUE(s.Client(i).Probe(id)->SendServerCall(EchoToHost, payload));
    }
    s.host->App().MakeCurrent();
    BufferWriter own;
    own.WritePackedInt32(-1);
    ASSERT_TRUE(object.GetComponent<ProbeBehaviour>()->SendServerCall(EchoToHost, own))
        << "the host calls itself";
    ProbeBehaviour* hostCopy = object.GetComponent<ProbeBehaviour>();
    ASSERT_TRUE(s.StepUntil([&] { return hostCopy->echoes.size() == 3; }));
    EXPECT_EQ(hostCopy->echoes.front(), (std::pair<ClientId, int32_t>{0, -1}))
        << "the host's own call runs at once";
    auto echoes = hostCopy->echoes;
    // Calls from different clients may arrive in either order, so the pairs are sorted by client
    // id before they are compared.
    std::sort(echoes.begin(), echoes.end());
    EXPECT_EQ(echoes, (std::vector<std::pair<ClientId, int32_t>>{{0, -1}, {1, 100}, {3, 102}}));
}

TEST_F(Replication, CallsToClientsReachTheirTargetsOnly) {
    NetworkObject& object = SpawnProbe();
    const NetworkObjectId id = object.GetNetworkObjectId();
    ProbeBehaviour* hostCopy = object.GetComponent<ProbeBehaviour>();
    s.host->App().MakeCurrent();
    BufferWriter payload;
    payload.WriteValue(int32_t{5});
    // No client has id 42. An unknown target doesn't make the call fail or keep it from clients 1
    // and 3.
    const std::vector<ClientId> targets = {1, 3, 42};
    ASSERT_TRUE(hostCopy->SendClientCall(NoteToClients, payload, targets));
    // An empty target list means nobody, not everybody. If it were taken as everybody, client 1
    // would end up with two notes instead of the single 5 checked below.
    const std::vector<ClientId> nobody;
    ASSERT_TRUE(hostCopy->SendClientCall(NoteToClients, payload, nobody));
    ASSERT_TRUE(s.StepUntil([&] {
        return s.Client(0).Probe(id)->notes.size() == 1 && s.Client(2).Probe(id)->notes.size() == 1;
    }));
    s.Settle();
    EXPECT_TRUE(s.Client(1).Probe(id)->notes.empty());
    EXPECT_TRUE(hostCopy->notes.empty());
    EXPECT_EQ(s.Client(0).Probe(id)->notes, std::vector<int32_t>{5});

    // A client cannot send a host-to-client call.
    s.Client(1).App().MakeCurrent();
    // The call is refused on the client before anything is sent, so the host's side of the rule
    // needs the forged message that follows.
    EXPECT_FALSE(s.Client(1).Probe(id)->SendClientCall(NoteToClients, payload, targets));
    BufferWriter body;
    engine::net::Encode(body, engine::net::RemoteCallMessage{id, 0, NoteToClients, payload.Data()});
    Forge(1, MessageKind::ClientCall, body);
    ASSERT_TRUE(s.StepUntil([&] { return s.host->Log().Contains("host-to-client call 200 from client 2"); }));
    EXPECT_TRUE(hostCopy->notes.empty());
}

TEST_F(Replication, ASpawnAVariableChangeAndACallSentInOneFrameArriveInThatOrder) {
    s.host->App().MakeCurrent();
    NetworkObject& object = s.host->Make();
    ProbeBehaviour* probe = object.GetComponent<ProbeBehaviour>();
    object.Spawn();
    // Each change keeps its own place in the stream. Were the two merged into the latest value,
    // the journal would show a single step to 6, and the note would no longer fall between 5 and
    // 6.
    probe->hostValue.SetValue(5);
    BufferWriter payload;
    payload.WriteValue(int32_t{8});
    const std::vector<ClientId> everyone = {1, 2, 3};
    probe->SendClientCall(NoteToClients, payload, everyone);
    probe->hostValue.SetValue(6);
    const NetworkObjectId id = object.GetNetworkObjectId();
    ASSERT_TRUE(s.StepUntil([&] {
        // The peers list holds the clients without the host; the host is no target of the call and
        // would fail the test for one note.
        return std::all_of(s.peers.begin(), s.peers.end(), [&](auto& p) {
            return p->Probe(id) && p->Probe(id)->notes.size() == 1 && p->Probe(id)->hostValue.Value() == 6;
        });
    }));
    for (auto& peer : s.peers)
        EXPECT_EQ(peer->Probe(id)->journal,
                  (std::vector<std::string>{"spawn", "hostValue 0->5", "note 8", "hostValue 5->6"}));
}

TEST_F(Replication, ShowAndHidePerClientInBatches) {
    std::vector<NetworkObject*> objects = {&SpawnProbe(), &SpawnProbe()};
    std::vector<NetworkObjectId> ids = {objects[0]->GetNetworkObjectId(), objects[1]->GetNetworkObjectId()};
    s.host->App().MakeCurrent();
    // The number is a client id, so the objects vanish at index 1. The static form takes the whole
    // batch in one call.
    NetworkObject::NetworkHide(objects, 2);
    EXPECT_FALSE(objects[0]->IsNetworkVisibleTo(2));
    EXPECT_TRUE(objects[0]->IsNetworkVisibleTo(1));
    // The host still counts as seeing the object after it was hidden from a client.
    EXPECT_TRUE(objects[0]->IsNetworkVisibleTo(0));
    ASSERT_TRUE(s.StepUntil([&] { return !s.Client(1).Find(ids[0]) && !s.Client(1).Find(ids[1]); }));
    // Changes made while hidden do not travel there; a show brings the current state.
    objects[0]->GetComponent<ProbeBehaviour>()->hostValue.SetValue(17);
    const std::vector<ClientId> targets = {2};
    // The target can't see the object at this moment. The call must be dropped now and not be kept
    // for the later show, which the empty notes check at the end confirms.
    objects[0]->GetComponent<ProbeBehaviour>()->SendClientCall(NoteToClients, BufferWriter(), targets);
    // Client 1 still sees the object, so the value arriving there proves that the change was sent
    // out while client 2 had no copy.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Probe(ids[0])->hostValue.Value() == 17; }));
    EXPECT_FALSE(s.Client(1).Find(ids[0]));
    s.host->App().MakeCurrent();
    NetworkObject::NetworkShow(objects, 2);
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(1).Find(ids[0]) && s.Client(1).Find(ids[1]); }));
    // The value noted at spawn time is 17, so it came with the spawn itself and not as a change
    // afterwards.
    EXPECT_EQ(s.Client(1).Probe(ids[0])->hostValueAtSpawn, 17);
    EXPECT_TRUE(s.Client(1).Probe(ids[0])->notes.empty())
        << "a call to a client that did not see the object is skipped";
    EXPECT_TRUE(objects[1]->IsNetworkVisibleTo(2));
}

TEST_F(Replication, MalformedMessagesAreDroppedAndRepeatedOffencesDisconnect) {
    NetworkObject& object = SpawnProbe();
    const NetworkObjectId id = object.GetNetworkObjectId();
    // A call whose payload is too short for what its handler reads: dropped, the handler's
    // effect does not happen.
    BufferWriter shortCall;
    engine::net::Encode(shortCall, engine::net::RemoteCallMessage{id, 0, EchoToHost, {}});
    Forge(0, MessageKind::ServerCall, shortCall);
    ASSERT_TRUE(s.StepUntil([&] { return s.host->Log().Contains("malformed ServerCall message"); }));
    EXPECT_TRUE(s.host->Log().Contains("from client 1"));
    EXPECT_TRUE(object.GetComponent<ProbeBehaviour>()->echoes.empty());

    // Unknown kinds, broken frames and unknown calls; the client is cut off after eight.
    for (int i = 0; i < 3; ++i) {
        // This frame is complete, with a length of 0, but its kind is unknown. The next one has a
        // kind and a length of 50 with a single byte behind it.
        std::vector<uint8_t> unknown = {99, 0, 0, 0, 0};
        s.Client(0).transport->Send(0, Channel::Reliable, unknown);
        std::vector<uint8_t> truncated = {13, 50, 0, 0, 0, 1};
        s.Client(0).transport->Send(0, Channel::Reliable, truncated);
    }
    BufferWriter unknownCall;
    engine::net::Encode(unknownCall, engine::net::RemoteCallMessage{id, 0, 123456, {}});
    // This is the eighth offence: one short call, three rounds of two bad frames, which makes
    // seven, and now a call number that no handler knows. Removing any of them would leave the
    // client connected and let the wait below time out.
    Forge(0, MessageKind::ServerCall, unknownCall);
    ASSERT_TRUE(s.StepUntil([&] { return !s.host->manager->IsConnected(1); }));
    EXPECT_TRUE(s.host->Log().Contains("message of unknown kind 99 from client 1"));
    EXPECT_TRUE(s.host->Log().Contains("truncated message"));
    EXPECT_TRUE(s.host->Log().Contains("Disconnecting client 1 after 8 malformed messages"));
    // The others stay connected; offences are counted against the client that sent them.
    EXPECT_EQ(s.host->manager->ConnectedClientsIds(), (std::vector<ClientId>{0, 2, 3}));
}

// A template instance handler makes and removes the copies of its template on a client.
struct CountingHandler : engine::net::INetworkTemplateInstanceHandler {
    explicit CountingHandler(Peer& peer) : peer(peer) {}
    NetworkObject* Instantiate(ClientId owner, const engine::Vector3& position,
                               const engine::Quaternion&) override {
        owners.push_back(owner);
        NetworkObject& copy = peer.Make("templates/Probe", position);
        // The name marks copies made here, so the test can tell them from those the manager makes
        // by itself.
        copy.GetGameObject().SetName("handled");
        return &copy;
    }
    void Destroy(NetworkObject& object) override {
        ++destroyed;
        // Removing the copy is up to the handler, and it takes the whole game object, not only the
        // network component.
        engine::Object::Destroy(&object.GetGameObject());
    }
    // Held by reference, so the peer has to outlive the handler; in the test it belongs to the
    // fixture's session.
    Peer& peer;
    std::vector<ClientId> owners;
    int destroyed = 0;
};

TEST_F(Replication, InstanceHandlersMakeAndRemoveTheCopies) {
    Peer& client = s.Client(0);
    auto handler = std::make_shared<CountingHandler>(client);
    // The handler is registered under the client's own template asset; each peer has its own set
    // of them.
    auto source = client.Template("templates/Probe").asset;
    EXPECT_TRUE(client.manager->AddInstanceHandler(*source, handler));
    EXPECT_FALSE(client.manager->AddInstanceHandler(*source, handler)) << "one handler per template";
    NetworkObject& object = SpawnProbe(2);
    const NetworkObjectId id = object.GetNetworkObjectId();
    EXPECT_EQ(client.Find(id)->GetGameObject().GetName(), "handled");
    // The handler is given the owner of the object, client 2, although it runs on client 1.
    EXPECT_EQ(handler->owners, std::vector<ClientId>{2});
    s.host->App().MakeCurrent();
    object.Despawn();
    ASSERT_TRUE(s.StepUntil([&] { return handler->destroyed == 1; }));
    EXPECT_TRUE(client.manager->RemoveInstanceHandler(*source));
    EXPECT_EQ(client.manager->InstanceHandlerCount(), 0u);
}

TEST_F(Replication, TransformsFollowTheHostAndAnimatorsCarryParametersAndTriggers) {
    NetworkObject& object = SpawnProbe();
    const NetworkObjectId id = object.GetNetworkObjectId();
    s.host->App().MakeCurrent();
    object.GetTransform().SetPosition(engine::Vector3(4.0f, 0.0f, -2.0f));
    auto* animator = object.GetComponent<engine::net::NetworkAnimator>();
    animator->SetInteger(11, 3);
    animator->SetTrigger(12);
    auto* remoteAnimator = s.Client(1).Find(id)->GetComponent<engine::net::NetworkAnimator>();
    std::vector<int32_t> triggers;
    // The handler is connected before the next step, so the trigger set above can't slip past it.
    // A trigger is a single event, and a late listener would have no value to read afterwards.
    remoteAnimator->OnTriggerEvent.Connect([&](int32_t trigger) { triggers.push_back(trigger); }).Release();
    ASSERT_TRUE(s.StepUntil([&] {
        return s.Client(1).Find(id)->GetTransform().GetPosition().x == 4.0f &&
               remoteAnimator->GetInteger(11) == 3 && triggers.size() == 1;
    }));
    // The client's copy does not drive it: a local move is not sent back.
    s.Client(1).App().MakeCurrent();
    // Both changes are made on a copy the host drives, so neither may reach the host: its x stays
    // 4 and its integer stays 3.
    s.Client(1).Find(id)->GetTransform().SetPosition(engine::Vector3(0.0f));
    remoteAnimator->SetInteger(11, 9);
    s.Settle();
    EXPECT_EQ(object.GetTransform().GetPosition().x, 4.0f);
    EXPECT_EQ(animator->GetInteger(11), 3);
}

TEST_F(Replication, OwnerDrivenTransformsAndAnimatorsFollowTheirOwner) {
    s.host->App().MakeCurrent();
    NetworkObject& walker = s.host->Make("templates/Walker");
    walker.SpawnWithOwnership(1);
    const NetworkObjectId id = walker.GetNetworkObjectId();
    // The owner and an onlooker are enough here; client 2 isn't used in this test.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Find(id) && s.Client(2).Find(id); }));
    NetworkObject* owned = s.Client(0).Find(id);
    s.Client(0).App().MakeCurrent();
    owned->GetTransform().SetPosition(engine::Vector3(0.0f, 5.0f, 0.0f));
    owned->GetComponent<OwnerAnimator>()->SetBool(3, true);
    ASSERT_TRUE(s.StepUntil([&] {
        // The owner's pose has to take two hops, first to the host and from there to client 3.
        return walker.GetTransform().GetPosition().y == 5.0f &&
               s.Client(2).Find(id)->GetTransform().GetPosition().y == 5.0f &&
               s.Client(2).Find(id)->GetComponent<OwnerAnimator>()->GetBool(3);
    }));
    EXPECT_TRUE(walker.GetComponent<OwnerAnimator>()->GetBool(3));

    // The host does not drive it, and a pose from anyone but the owner is dropped.
    s.host->App().MakeCurrent();
    walker.GetComponent<OwnerAnimator>()->SetBool(3, false);
    // Read back at once: the host's own SetBool is ignored on an animator that another peer owns.
    EXPECT_TRUE(walker.GetComponent<OwnerAnimator>()->GetBool(3));
    engine::net::TransformStateMessage forged;
    forged.objectId = id;
    // All three components become 9, so a pose that was wrongly applied would show in y, which has
    // to stay 5.
    forged.position = engine::Vector3(9.0f);
    BufferWriter body;
    engine::net::Encode(body, forged);
    Forge(2, MessageKind::TransformState, body);
    ASSERT_TRUE(
        s.StepUntil([&] { return s.host->Log().Contains("from client 3, which does not drive it"); }));
    EXPECT_EQ(walker.GetTransform().GetPosition().y, 5.0f);
}

}  // namespace
}  // namespace nettest
