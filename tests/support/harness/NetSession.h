/*
 * Runs a networked host and its clients inside one process and one thread, so tests can check
 * replication without real machines. Each Peer owns a whole application with its own assets,
 * transport and manager, and Session steps them in turn until a condition holds. Since engine
 * services are reached through Current(), a peer's application has to be made current before work
 * is done on its behalf. ProbeBehaviour records what replication delivers to it, and tests read
 * those records from each peer's own copy. The usual order is to build the session, start the
 * host, start the clients against its bound port, then step.
 */
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Fields.h"
#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkAnimator.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkList.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkSceneManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/NetworkVariable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace nettest {

using engine::net::ClientId;
using engine::net::NetworkManager;
using engine::net::NetworkObject;

// A small record with its own wire form.
struct Pair {
    int32_t a = 0;
    float b = 0.0f;
    template <class S>
    void NetworkSerialize(S& s) {
        // The order of these calls is the order on the wire, so a and b must not be swapped on one
        // side only.
        s.SerializeValue(a);
        s.SerializeValue(b);
    }
    friend bool operator==(const Pair&, const Pair&) = default;
};

// RegisterRemoteCalls registers its two handlers under these ids, so a test sending a call has to
// use the same ones.
inline constexpr uint32_t EchoToHost = 100;
inline constexpr uint32_t NoteToClients = 200;

// Every kind of replicated state and both call directions, with what arrived kept for asserts.
class ProbeBehaviour : public engine::net::NetworkBehaviour {
public:
    using Read = engine::net::NetworkVariableReadPermission;
    using Write = engine::net::NetworkVariableWritePermission;

    ENGINE_FIELDS(ProbeBehaviour)

    engine::net::NetworkVariable<int32_t> hostValue{0, Read::Everyone, Write::Server};
    // Unlike the other variables, reading is limited to the owner as well, which lets a test check
    // that a value is withheld from other clients.
    engine::net::NetworkVariable<float> secret{0.0f, Read::Owner, Write::Owner};
    engine::net::NetworkVariable<int32_t> shared{0, Read::Everyone, Write::Owner};
    engine::net::NetworkVariable<uint8_t> small{0, Read::Everyone, Write::Server};
    engine::net::NetworkVariable<bool> flag{false, Read::Everyone, Write::Server};
    engine::net::NetworkVariable<uint64_t> reference{0, Read::Everyone, Write::Server};
    engine::net::NetworkVariable<Pair> record{Pair{}, Read::Everyone, Write::Server};
    engine::net::NetworkList<uint64_t> items{Read::Everyone, Write::Owner};

    int spawns = 0;
    int despawns = 0;
    // What was seen at spawn time (the spawn's state must be in place by then).
    int32_t hostValueAtSpawn = -1;
    // Variable changes, list changes, calls and spawns share one list, so a test can check their
    // order relative to each other.
    std::vector<std::string> journal;
    std::vector<std::pair<ClientId, int32_t>> echoes;
    std::vector<int32_t> notes;

protected:
    void InitializeVariables() override {
        RegisterVariable("hostValue", hostValue);
        RegisterVariable("secret", secret);
        RegisterVariable("shared", shared);
        RegisterVariable("small", small);
        RegisterVariable("flag", flag);
        RegisterVariable("reference", reference);
        RegisterVariable("record", record);
        RegisterVariable("items", items);
        // Only hostValue and items write to the journal when they change. A change of hostValue
        // from 0 to 7 adds "hostValue 0->7"; the other variables have to be read directly.
        _subs.push_back(
            hostValue.OnValueChangedEvent.Connect([this](const int32_t& previous, const int32_t& now) {
                journal.push_back("hostValue " + std::to_string(previous) + "->" + std::to_string(now));
            }));
        _subs.push_back(
            items.OnListChangedEvent.Connect([this](const engine::net::NetworkListEvent<uint64_t>& e) {
                // The event type is written as its enum number: type 0 with value 9 at index 2
                // gives "items 0 9 @2".
                journal.push_back("items " + std::to_string(static_cast<int>(e.Type)) + " " +
                                  std::to_string(e.Value) + " @" + std::to_string(e.Index));
            }));
    }
    void RegisterRemoteCalls() override {
        RegisterRemoteCall(
            EchoToHost, engine::net::RemoteCallDirection::ToServer,
            [this](engine::net::BufferReader& reader, const engine::net::RemoteCallParams& params) {
                // The sender must write this argument in packed form, whereas the note handler
                // below reads a plain int32_t. Mixing the two would misread the bytes.
                const int32_t value = reader.ReadPackedInt32();
                echoes.emplace_back(params.SenderClientId, value);
                journal.push_back("echo " + std::to_string(value));
            });
        RegisterRemoteCall(NoteToClients, engine::net::RemoteCallDirection::ToClients,
                           [this](engine::net::BufferReader& reader, const engine::net::RemoteCallParams&) {
                               const int32_t value = reader.ReadValue<int32_t>();
                               notes.push_back(value);
                               journal.push_back("note " + std::to_string(value));
                           });
    }
    void OnNetworkSpawn() override {
        ++spawns;
        // The initial -1 differs from the variable's default of 0, so a test can tell a spawn that
        // saw the default from no spawn at all.
        hostValueAtSpawn = hostValue.Value();
        journal.push_back("spawn");
    }
    void OnNetworkDespawn() override { ++despawns; }

private:
    // Declared last, so the subscriptions are destroyed before the variables and the journal that
    // their handlers use.
    std::vector<engine::Subscription> _subs;
};

// The owner drives these, not the host.
class OwnerTransform : public engine::net::NetworkTransform {
public:
    ENGINE_FIELDS_DERIVED(OwnerTransform, engine::net::NetworkTransform)

protected:
    bool OnIsServerAuthoritative() const override { return false; }
};

class OwnerAnimator : public engine::net::NetworkAnimator {
public:
    ENGINE_FIELDS_DERIVED(OwnerAnimator, engine::net::NetworkAnimator)

protected:
    bool OnIsServerAuthoritative() const override { return false; }
};

inline void RegisterTestTypes(engine::TypeRegistry& registry) {
    engine::net::RegisterNetTypes(registry);
    registry.RegisterComponent<ProbeBehaviour>();
    registry.RegisterComponent<OwnerTransform>();
    registry.RegisterComponent<OwnerAnimator>();
}

// Templates and scenes of the library's tests; the tests run from the repository root.
inline std::string FixturesDirectory() { return "tests/engine/net/fixtures"; }

// One peer: its own application, assets, network manager and transport.
struct Peer {
    explicit Peer(const std::string& name) : test() {
        // Must come first: the Current() calls below would otherwise configure another peer's
        // application.
        test.app.MakeCurrent();
        engine::AssetDatabase::Current().SetRoot(FixturesDirectory());
        engine::AssetDatabase::Current().SetSimulatedLoadFrames(1);
        engine::AssetDatabase::Current().SetSimulatedActivationFrames(1);
        RegisterTestTypes(engine::TypeRegistry::Current());
        engine::GameObject& object = engine::GameObject::Create("NetworkManager " + name);
        engine::Object::DontDestroyOnLoad(&object);
        transport = &object.AddComponent<engine::net::EnetTransport>();
        // Port 0 lets the system pick a free port, so test runs side by side do not collide.
        // StartClient asks the host's transport for the real one.
        transport->port = 0;
        manager = &object.AddComponent<NetworkManager>();
        // Host and clients share this constructor, so they list the same templates in the same
        // order.
        manager->networkTemplates.push_back(Template("templates/Probe"));
        manager->networkTemplates.push_back(Template("templates/Walker"));
        manager->loadSceneTimeOut = 5.0f;
    }

    engine::TemplateRef<NetworkObject> Template(const std::string& address) {
        test.app.MakeCurrent();
        return {address, engine::AssetDatabase::Current().LoadTemplate(address)};
    }

    // A copy of a template in this peer's application (not spawned yet).
    NetworkObject& Make(const std::string& address = "templates/Probe",
                        engine::Vector3 position = engine::Vector3(0.0f)) {
        // This peer stays current after the call, so a test that goes on to work with another peer
        // must switch back itself.
        test.app.MakeCurrent();
        auto source = engine::AssetDatabase::Current().LoadTemplate(address);
        engine::GameObject& copy =
            engine::Instantiate(*source, position, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        // Dereferenced without a check: the template's root object must carry a NetworkObject.
        return *copy.GetComponent<NetworkObject>();
    }

    NetworkObject* Find(engine::net::NetworkObjectId id) const { return manager->GetSpawnedObject(id); }
    // Null both when the id is not spawned on this peer and when the object has no ProbeBehaviour,
    // so a StepUntil condition can poll it before the spawn arrives.
    ProbeBehaviour* Probe(engine::net::NetworkObjectId id) const {
        NetworkObject* object = Find(id);
        return object ? object->GetComponent<ProbeBehaviour>() : nullptr;
    }
    engine::Application& App() { return test.app; }
    engine::CapturingLogSink& Log() { return *test.log; }

    // Owns the application in which the two components below live; the raw pointers only refer to
    // them.
    harness::TestApp test;
    engine::net::EnetTransport* transport = nullptr;
    NetworkManager* manager = nullptr;
};

// A host and clients in one process over loopback, stepped in turn.
struct Session {
    explicit Session(int clients, std::function<void(Peer&)> configure = {}) {
        host = std::make_unique<Peer>("host");
        for (int i = 0; i < clients; ++i)
            peers.push_back(std::make_unique<Peer>("client " + std::to_string(i + 1)));
        // Runs once all peers exist and before any is started, host first. The peer passed in is
        // not made current here, so the callback must do that before using Current().
        if (configure) {
            configure(*host);
            for (auto& peer : peers) configure(*peer);
        }
    }

    bool StartHost() {
        host->App().MakeCurrent();
        return host->manager->StartHost();
    }

    // Starts one client against the host's bound port.
    bool StartClient(Peer& peer) {
        peer.App().MakeCurrent();
        // The host must already be started, since its port is known only once it is bound.
        peer.transport->SetConnectionData("127.0.0.1", host->transport->GetBoundPort());
        return peer.manager->StartClient();
    }

    // Starts the host and every client and steps until all are connected and synchronised.
    bool Connect() {
        if (!StartHost()) return false;
        for (auto& peer : peers) {
            if (!StartClient(*peer)) return false;
            // Waiting here before starting the next client makes them join in index order. On
            // failure the peers already started are left running.
            if (!StepUntil([&] { return Synchronised(*peer); })) return false;
        }
        return true;
    }

    bool Synchronised(Peer& peer) {
        // Needs both views: the client's own connected state and the host's event for its id. The
        // id is read only after the first test passes, so it is not looked up before the client is
        // connected.
        return peer.manager->IsConnectedClient() && synchronisedIds.count(peer.manager->LocalClientId()) > 0;
    }

    void WatchSynchronisation() {
        // Connect this before a client finishes synchronising, because Synchronised relies on the
        // ids gathered here. The handler captures this, so the session must stay at the same
        // address.
        host->manager->GetSceneManager()
            ->OnSynchronizeCompleteEvent.Connect([this](ClientId id) { synchronisedIds.insert(id); })
            .Release();
    }

    void Step() {
        // The host goes first, so clients can receive what it sends within the same round, while
        // their answers wait for its next step.
        host->App().Step();
        for (auto& peer : peers) peer->App().Step();
    }

    // Steps every peer in turn until the condition holds; bounded, and the yield between
    // rounds only lets the loopback datagrams through.
    bool StepUntil(const std::function<bool()>& condition, int maxRounds = 3000) {
        for (int round = 0; round < maxRounds; ++round) {
            // Tested before stepping, so a condition that already holds costs no frame.
            if (condition()) return true;
            Step();
            // Sleeps after every eighth round: the default 3000 rounds give 375 sleeps, at least
            // 75 ms in all if the condition never holds.
            if (round % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The last Step may have made the condition true, so it is tested once more.
        return condition();
    }

    // A few rounds, for messages that should not arrive.
    void Settle(int rounds = 40) {
        // Always runs every round, as there is no event to wait for when a test expects nothing.
        // The default 40 rounds sleep five times.
        for (int i = 0; i < rounds; ++i) {
            Step();
            if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Index 0 is the peer named "client 1"; an index out of range throws std::out_of_range.
    Peer& Client(size_t index) { return *peers.at(index); }
    // Meaningful once the client is connected. Use this instead of deriving an id from the index.
    ClientId IdOf(size_t index) { return peers.at(index)->manager->LocalClientId(); }

    // Declared before the clients, so it is destroyed after them.
    std::unique_ptr<Peer> host;
    std::vector<std::unique_ptr<Peer>> peers;
    std::set<ClientId> synchronisedIds;
};

}  // namespace nettest
