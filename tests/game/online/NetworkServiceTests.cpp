/*
 * Checks how the network service turns its manager's state and notifications into its own answers,
 * events and disconnection reasons. Two plain tests cover the text and byte conversions; the
 * others share a fixture with one session of a host and three clients. Each peer has its own
 * application, which is made current before code acts for that peer. Nothing moves between peers
 * until the session is stepped, so a test calls a service, steps until a condition holds, and then
 * compares what its handlers logged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/routines/RoutineRunner.h"
#include "game/online/network/ConnectionPayload.h"
#include "game/online/network/DisconnectionReason.h"
#include "game/online/network/NetworkConstants.h"
#include "game/online/network/NetworkService.h"
#include "harness/NetSession.h"

namespace {

using game::ConnectionPayload;
using game::DisconnectionReason;
using game::NetworkService;
using nettest::ClientId;
using nettest::Peer;
using nettest::Session;

// Uses the aliasing constructor: the result joins the ownership that already keeps the manager
// alive and points at it as a NetworkManager. Wrapping the raw pointer in a new shared_ptr would
// start a second count and delete the manager twice. The manager must already be owned by a
// shared_ptr.
std::shared_ptr<engine::net::NetworkManager> Share(engine::net::NetworkManager* manager) {
    return std::shared_ptr<engine::net::NetworkManager>(manager->shared_from_this(), manager);
}

// Port 0 leaves the choice of a free port to the system, so a test that joins a host has to read
// the port really bound from the host's transport.
std::shared_ptr<game::NetworkServiceData> LocalData(uint16_t port = 0) {
    auto data = std::make_shared<game::NetworkServiceData>();
    data->localMode = true;
    data->port = port;
    return data;
}

TEST(DisconnectionReasonText, RoundTripsAndReadsAnythingElseAsNone) {
    for (DisconnectionReason reason : {DisconnectionReason::None, DisconnectionReason::HostEndedSession,
                                       DisconnectionReason::GameplayFinished})
        EXPECT_EQ(game::DisconnectionReasonFromText(game::DisconnectionReasonToText(reason)), reason);
    // Pins the text itself, because the round trip above would pass with any encoding that matches
    // itself.
    EXPECT_EQ(game::DisconnectionReasonToText(DisconnectionReason::HostEndedSession), "0");
    // Covers text that is empty, not a number, out of range, quoted, fractional, followed by more
    // text, or too large for an integer. Each must fall back to None and not to a reason with a
    // nearby value.
    for (const char* bad : {"", "abc", "7", "-2", "{}", "\"0\"", "1.5", "0 0", "99999999999999999999"})
        EXPECT_EQ(game::DisconnectionReasonFromText(bad), DisconnectionReason::None) << bad;
}

TEST(ConnectionPayloadBytes, AreUtf8JsonWithIdThenName) {
    // The two escaped bytes are one UTF-8 letter. Comparing the whole string below shows that they
    // are written as they are, and that the id comes before the name.
    const ConnectionPayload payload{"player-7", "Zo\xC3\xAB"};
    const std::vector<uint8_t> bytes = payload.ToBytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{\"id\":\"player-7\",\"name\":\"Zo\xC3\xAB\"}");
    EXPECT_EQ(ConnectionPayload::FromBytes(bytes), payload);
    // In order: no text, a null, an array, a missing name, an id of the wrong type, a byte that is
    // not valid UTF-8, and an object cut off before its closing brace. Both fields must be present
    // and be strings, or there is no payload at all.
    for (const std::string bad : {"", "null", "[]", "{\"id\":\"a\"}", "{\"id\":1,\"name\":\"b\"}",
                                  "{\"id\":\"a\",\"name\":\"\xFF\"}", "{\"id\":\"a\",\"name\":\"b\""}) {
        const std::vector<uint8_t> raw(bad.begin(), bad.end());
        EXPECT_FALSE(ConnectionPayload::FromBytes(raw).has_value()) << bad;
    }
}

// A host and clients, each with its network service, over loopback.
class NetworkServiceSession : public ::testing::Test {
protected:
    // Approval is off for every peer, so clients get in without a handler answering for them. A
    // test that wants approval requests must turn it on at the host before it connects.
    NetworkServiceSession() : s(3, [](Peer& p) { p.manager->connectionApproval = false; }) {}

    void SetUp() override {
        s.WatchSynchronisation();
        // The services exist before a test connects, so they hear the server and clients start.
        // One made later would count a running host as not running.
        hostService = Make(*s.host);
        for (auto& peer : s.peers) clientServices.push_back(Make(*peer));
    }
    // Runs before the members are destroyed, so each service lets go while its manager and session
    // still exist.
    void TearDown() override {
        hostService->Dispose();
        for (auto& service : clientServices) service->Dispose();
    }

    // Leaves the given peer's application current. After SetUp that is the last client's, so a
    // test must switch before it acts for the host.
    std::shared_ptr<NetworkService> Make(Peer& peer) {
        peer.App().MakeCurrent();
        return std::make_shared<NetworkService>(Share(peer.manager), LocalData());
    }

    // Runs a routine on the peer's application; true once it has ended.
    bool RunToEnd(Peer& peer, engine::Routine routine, int& frames) {
        peer.App().MakeCurrent();
        engine::RoutineHandle handle = engine::RoutineRunner::Current().StartDetached(std::move(routine));
        frames = 0;
        // The condition doubles as the counter: each check that finds the routine still running
        // adds one. The count can therefore differ slightly from the exact delay, and callers
        // compare it with a lower bound or a tolerance.
        return s.StepUntil([&] {
            if (!handle.IsRunning()) return true;
            ++frames;
            return false;
        });
    }

    // Declared before the services so that it is destroyed after them, since they share ownership
    // of its managers.
    Session s;
    std::shared_ptr<NetworkService> hostService;
    std::vector<std::shared_ptr<NetworkService>> clientServices;
};

TEST_F(NetworkServiceSession, LocalModeStartsAndReportsInTheSameCall) {
    std::string hostCode;
    s.host->App().MakeCurrent();
    s.host->transport->port = 0;
    hostService->StartHost();
    EXPECT_TRUE(hostService->IsHost());
    EXPECT_TRUE(hostService->IsHostRunning());

    // The host was started on port 0, so the client needs the port the transport reports after
    // binding.
    auto data = LocalData(s.host->transport->GetBoundPort());
    data->joinCode = "local";
    Peer& peer = s.Client(0);
    peer.App().MakeCurrent();
    // Shares its manager with clientServices[0], so two services follow the same client here.
    auto client = std::make_shared<NetworkService>(Share(peer.manager), data);
    std::string joined;
    bool failed = false;
    client->JoinHost(
        "AB12", [&](const std::string& code) { joined = code; }, [&](const std::string&) { failed = true; });
    EXPECT_EQ(joined, "AB12") << "the code it was given, before any connection";
    EXPECT_FALSE(failed);
    EXPECT_FALSE(client->IsClientConnected());
    // The success callback has already run by now, so it does not mean connected. Only stepping
    // the session completes the connection.
    ASSERT_TRUE(s.StepUntil([&] { return client->IsClientConnected(); }));
    EXPECT_EQ(client->GetLocalId(), 1u);
    EXPECT_TRUE(client->IsLocalId(1));

    // A host start in local mode reports the settings' join code at once.
    Peer& other = s.Client(1);
    other.App().MakeCurrent();
    other.transport->port = 0;
    // The join code keeps its default here, which is the text expected from the callback below.
    auto hostData = LocalData(0);
    auto otherHost = std::make_shared<NetworkService>(Share(other.manager), hostData);
    otherHost->CreateHost(
        3, [&](const std::string& code) { hostCode = code; }, nullptr);
    EXPECT_EQ(hostCode, "local");
    EXPECT_TRUE(other.manager->IsHost());

    s.host->App().MakeCurrent();
    s.host->manager->DisconnectClient(1);
    ASSERT_TRUE(s.StepUntil([&] { return !client->IsClientConnected(); }));
    EXPECT_EQ(client->GetDisconnectionReason(), DisconnectionReason::None) << "no reason text reads as None";
    // TearDown disposes only the fixture's services, so those made in a test are disposed by hand.
    client->Dispose();
    otherHost->Dispose();
}

TEST_F(NetworkServiceSession, RelayModeFailsWithoutStartingAnything) {
    // Local mode is not set and no allocation was made, so there is nothing to host through. The
    // failure must arrive through the callback, with the manager left idle.
    auto data = std::make_shared<game::NetworkServiceData>();
    s.host->App().MakeCurrent();
    auto service = std::make_shared<NetworkService>(Share(s.host->manager), data);
    std::string error;
    service->CreateHost(
        3, [](const std::string&) { FAIL() << "no relay, no host"; },
        [&](const std::string& message) { error = message; });
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(s.host->manager->IsListening());
    service->Dispose();
}

TEST_F(NetworkServiceSession, CanShutdownFollowsTheManagerAndTheHostFlag) {
    s.host->App().MakeCurrent();
    EXPECT_TRUE(hostService->CanShutdown()) << "nothing runs";
    ASSERT_TRUE(s.Connect());
    EXPECT_TRUE(hostService->CanShutdown()) << "a running host";
    // A service that did not see the server start counts the host as not running.
    auto late = std::make_shared<NetworkService>(Share(s.host->manager), LocalData());
    EXPECT_TRUE(late->IsHost());
    EXPECT_FALSE(late->CanShutdown());
    late->Shutdown();
    EXPECT_FALSE(s.host->manager->ShutdownInProgress()) << "Shutdown asks only when it may";
    s.Client(0).App().MakeCurrent();
    EXPECT_TRUE(clientServices[0]->CanShutdown()) << "a client";
    clientServices[0]->Shutdown();
    // Read without stepping: the request counts as in progress as soon as Shutdown returns.
    EXPECT_TRUE(clientServices[0]->IsShutdownInProgress());
    EXPECT_FALSE(clientServices[0]->CanShutdown()) << "while a shutdown is in progress";
    late->Dispose();
}

TEST_F(NetworkServiceSession, TheHostAllowsOnlyTheNetworkSceneThroughNetworkSceneLoading) {
    // The name must match exactly, including case; an empty name is refused as well.
    for (const char* name : {"Multiplayer", "Menu", "multiplayer", ""})
        EXPECT_EQ(NetworkService::VerifySceneBeforeLoading(-1, name, engine::net::LoadSceneMode::Single),
                  std::string(name) == "Multiplayer");
    ASSERT_TRUE(s.Connect());
    auto* scenes = s.host->manager->GetSceneManager();
    ASSERT_TRUE(scenes->VerifySceneBeforeLoading && scenes->VerifySceneBeforeUnloading);
    s.host->App().MakeCurrent();
    EXPECT_EQ(scenes->LoadScene("Arena", engine::net::LoadSceneMode::Single),
              engine::net::SceneEventProgressStatus::SceneNotAllowed);
    // The unload check refuses even the scene that is active now.
    engine::Scene* active = s.host->App().Module<engine::SceneManager>().GetActiveScene();
    EXPECT_EQ(scenes->UnloadScene(*active), engine::net::SceneEventProgressStatus::SceneNotAllowed);
    EXPECT_FALSE(s.Client(0).manager->GetSceneManager()->VerifySceneBeforeLoading)
        << "installed on the host only";
    hostService->Shutdown();
    ASSERT_TRUE(s.StepUntil([&] { return !s.host->manager->IsListening(); }));
    EXPECT_FALSE(scenes->VerifySceneBeforeLoading) << "removed when the server stops";
}

TEST_F(NetworkServiceSession, TheHostsShutdownDisconnectsEveryClientWithItsReasonFirst) {
    ASSERT_TRUE(s.Connect());
    std::vector<std::string> hostLog;
    hostService->OnClientDisconnectedEvent
        .Connect([&](ClientId id) {
            // The suffix would show a disconnect that came while the manager was shutting down.
            // None of the expected lines has it, which proves that the routine disconnects the
            // clients before it asks for the shutdown.
            hostLog.push_back("disconnected " + std::to_string(id) +
                              (s.host->manager->ShutdownInProgress() ? " during shutdown" : ""));
        })
        .Release();
    hostService->OnServerStoppedEvent.Connect([&] { hostLog.push_back("server stopped"); }).Release();
    int frames = 0;
    ASSERT_TRUE(
        RunToEnd(*s.host, hostService->ShutdownRoutine(DisconnectionReason::HostEndedSession), frames));
    // Every remote client goes before the shutdown is asked for; the host's own disconnect is
    // reported only after its server stopped.
    EXPECT_EQ(hostLog, (std::vector<std::string>{"disconnected 1", "disconnected 2", "disconnected 3",
                                                 "server stopped", "disconnected 0"}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(s.Client(i).manager->IsListening());
        EXPECT_EQ(clientServices[i]->GetDisconnectionReason(), DisconnectionReason::HostEndedSession);
    }
    // The delay in seconds becomes frames at 60 a second. It is only a lower bound, because the
    // disconnects and the shutdown itself take frames too.
    EXPECT_GE(frames, static_cast<int>(game::NetworkConstants::ShutdownDelay * 60.0f));
}

TEST_F(NetworkServiceSession, TheShutdownRoutineWaitsForARunningShutdownAndThenTheDelay) {
    // Idle: one request, nothing to wait for, then the delay.
    int idleFrames = 0;
    ASSERT_TRUE(RunToEnd(*s.host, hostService->ShutdownRoutine(DisconnectionReason::None), idleFrames));
    // Adding 0.5 rounds to the nearest frame, as the cast alone would cut off the fraction.
    const int delayFrames = static_cast<int>(game::NetworkConstants::ShutdownDelay * 60.0f + 0.5f);
    EXPECT_NEAR(idleFrames, delayFrames, 2);

    // Already shutting down: no disconnects and no second request; it waits for that one.
    ASSERT_TRUE(s.Connect());
    std::vector<ClientId> disconnected;
    hostService->OnClientDisconnectedEvent.Connect([&](ClientId id) { disconnected.push_back(id); })
        .Release();
    s.Client(0).App().MakeCurrent();
    // The shutdown is requested before the routine starts, so the routine finds one in progress.
    clientServices[0]->Shutdown();
    int frames = 0;
    ASSERT_TRUE(RunToEnd(s.Client(0),
                         clientServices[0]->ShutdownRoutine(DisconnectionReason::HostEndedSession), frames));
    EXPECT_FALSE(s.Client(0).manager->IsListening());
    EXPECT_GE(frames, delayFrames);
    // The reason passed to the routine is not recorded on the client that leaves; None shows that
    // no reason came from the host.
    EXPECT_EQ(clientServices[0]->GetDisconnectionReason(), DisconnectionReason::None);
    s.Settle();
    EXPECT_EQ(disconnected, std::vector<ClientId>{1})
        << "only the client that left; the host disconnected nobody";
}

TEST_F(NetworkServiceSession, NotificationsAreReRaisedForTheRightRole) {
    std::vector<std::string> hostEvents, clientEvents;
    hostService->OnServerStartedEvent.Connect([&] { hostEvents.push_back("server started"); }).Release();
    hostService->OnClientStartedEvent.Connect([&] { hostEvents.push_back("client started"); }).Release();
    hostService->OnClientStoppedEvent.Connect([&] { hostEvents.push_back("client stopped"); }).Release();
    hostService->OnSceneSyncCompleteEvent
        .Connect([&](ClientId id) { hostEvents.push_back("synchronised " + std::to_string(id)); })
        .Release();
    clientServices[0]
        ->OnClientStartedEvent.Connect([&] { clientEvents.push_back("client started"); })
        .Release();
    clientServices[0]
        ->OnClientConnectedEvent
        .Connect([&](ClientId id) { clientEvents.push_back("connected " + std::to_string(id)); })
        .Release();
    clientServices[0]
        ->OnClientStoppedEvent.Connect([&] { clientEvents.push_back("client stopped"); })
        .Release();
    std::vector<engine::net::ConnectionApprovalRequest> approvals;
    // Undoes the fixture's setting on the host, and must come before Connect for the requests to
    // be raised.
    s.host->manager->connectionApproval = true;
    hostService->OnConnectionApprovalEvent
        .Connect([&](const engine::net::ConnectionApprovalRequest& request,
                     engine::net::ConnectionApprovalResponse& r) {
            approvals.push_back(request);
            r.Approved = true;
        })
        .Release();
    s.Client(0).App().MakeCurrent();
    // Set before Connect, because the payload travels with the connection request.
    clientServices[0]->SetConnectionPayload(ConnectionPayload{"p-1", "Ann"});
    ASSERT_TRUE(s.Connect());
    // One request for the host itself and one for each of the three clients. The host's comes
    // first, so index 1 is the first client's.
    ASSERT_EQ(approvals.size(), 4u);
    EXPECT_EQ(ConnectionPayload::FromBytes(approvals[1].Payload), (ConnectionPayload{"p-1", "Ann"}));
    s.Client(0).App().MakeCurrent();
    clientServices[0]->Shutdown();
    ASSERT_TRUE(s.StepUntil([&] { return !s.Client(0).manager->IsListening(); }));
    EXPECT_EQ(hostEvents, (std::vector<std::string>{"server started", "synchronised 1", "synchronised 2",
                                                    "synchronised 3"}));
    EXPECT_EQ(clientEvents, (std::vector<std::string>{"client started", "connected 1", "client stopped"}));
    s.host->App().MakeCurrent();
    hostService->Shutdown();
    ASSERT_TRUE(s.StepUntil([&] { return !s.host->manager->IsListening(); }));
    EXPECT_EQ(hostEvents.back(), "synchronised 3") << "a host raises no client start or stop of its own";
}

}  // namespace
