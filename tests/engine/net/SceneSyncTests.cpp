/*
 * Checks how clients follow the host from scene to scene: a normal load, a client that is too slow
 * or leaves, refused requests, and clients that join late. LoadScene only answers with a status;
 * the load itself runs over the following steps and ends in a report of who completed and who
 * timed out, which Watch collects. SetSimulatedLoadFrames stretches the load on one peer so that a
 * test can act while it is under way. A peer created inside a test isn't part of the session's own
 * stepping, so the test steps it by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/NetSession.h"

namespace nettest {
namespace {

using engine::net::LoadSceneMode;
using engine::net::NetworkObjectId;
using engine::net::SceneEventProgressStatus;

struct LoadReport {
    std::string scene;
    std::vector<ClientId> completed;
    std::vector<ClientId> timedOut;
};

void Watch(Peer& peer, std::vector<LoadReport>& reports) {
    peer.manager->GetSceneManager()
        ->OnLoadEventCompletedEvent
        .Connect([&reports](const std::string& scene, LoadSceneMode, const std::vector<ClientId>& completed,
                            const std::vector<ClientId>& timedOut) {
            // The event lends its arguments by reference; the report keeps copies that can be
            // compared after the load.
            reports.push_back({scene, completed, timedOut});
        })
        .Release();
}

// Gives an empty string when the peer has no active scene, so it can be compared at any time while
// scenes change.
std::string ActiveScene(Peer& peer) {
    engine::Scene* scene = peer.App().Module<engine::SceneManager>().GetActiveScene();
    return scene ? scene->GetName() : "";
}

// Collects the ids of the objects placed in scenes, leaving out those spawned at run time. They
// are sorted because peers may find them in different orders. The search covers the current App,
// so the call switches to the given peer and leaves it current; a caller that goes on to act on
// another peer has to switch again.
std::vector<NetworkObjectId> SceneObjectIds(Peer& peer) {
    std::vector<NetworkObjectId> ids;
    for (NetworkObject* object : [&] {
             peer.App().MakeCurrent();
             return engine::FindObjectsOfType<NetworkObject>(true);
         }())
        if (object->IsSceneObject()) ids.push_back(object->GetNetworkObjectId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

class SceneSync : public ::testing::Test {
protected:
    SceneSync() : s(3, [](Peer& p) { p.manager->connectionApproval = false; }) {}
    void SetUp() override {
        s.WatchSynchronisation();
        ASSERT_TRUE(s.Connect());
        Watch(*s.host, hostReports);
    }
    Session s;
    std::vector<LoadReport> hostReports;
};

TEST_F(SceneSync, TheClientsFollowTheHostsSceneAndOneThatIsTooSlowTimesOut) {
    std::vector<LoadReport> clientReports;
    Watch(s.Client(0), clientReports);
    // With one second to load and 100000 simulated frames on client 3, that client can't finish in
    // time, while the others can.
    s.host->manager->loadSceneTimeOut = 1.0f;
    s.Client(2).App().Module<engine::AssetDatabase>().SetSimulatedLoadFrames(100000);
    s.host->App().MakeCurrent();
    ASSERT_EQ(s.host->manager->GetSceneManager()->LoadScene("Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::Started);
    // No step lies between the two calls, so the first load is still open and the second is turned
    // away.
    EXPECT_EQ(s.host->manager->GetSceneManager()->LoadScene("Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::SceneEventInProgress);
    ASSERT_TRUE(s.StepUntil([&] { return !hostReports.empty() && !clientReports.empty(); }));
    EXPECT_EQ(hostReports[0].scene, "Arena");
    // The host counts itself as id 0 among those that completed.
    EXPECT_EQ(hostReports[0].completed, (std::vector<ClientId>{0, 1, 2}));
    EXPECT_EQ(hostReports[0].timedOut, (std::vector<ClientId>{3}));
    EXPECT_EQ(clientReports[0].completed, hostReports[0].completed);
    EXPECT_EQ(clientReports[0].timedOut, hostReports[0].timedOut);

    // Objects placed in the scene have the same ids everywhere.
    const auto hostIds = SceneObjectIds(*s.host);
    ASSERT_EQ(hostIds.size(), 2u);
    EXPECT_NE(hostIds[0], 0u);
    ASSERT_TRUE(s.StepUntil([&] { return SceneObjectIds(s.Client(1)) == hostIds; }));
    EXPECT_EQ(SceneObjectIds(s.Client(0)), hostIds);
    EXPECT_EQ(ActiveScene(s.Client(0)), "Arena");
    // Equal id lists alone could still pair different objects; comparing the names shows that one
    // id stands for the same placed object on both peers.
    EXPECT_EQ(s.Client(0).Probe(hostIds[1])->GetGameObject().GetName(),
              s.host->Probe(hostIds[1])->GetGameObject().GetName());
    EXPECT_NE(ActiveScene(s.Client(2)), "Arena");
}

TEST_F(SceneSync, AClientThatLeavesDuringALoadIsInNeitherList) {
    // Keeps client 2 loading, so that it leaves in the middle of the load and not after reporting
    // it done.
    s.Client(1).App().Module<engine::AssetDatabase>().SetSimulatedLoadFrames(100000);
    s.host->App().MakeCurrent();
    ASSERT_EQ(s.host->manager->GetSceneManager()->LoadScene("Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::Started);
    s.Step();
    s.Client(1).App().MakeCurrent();
    s.Client(1).manager->Shutdown();
    ASSERT_TRUE(s.StepUntil([&] { return !hostReports.empty(); }));
    // Id 2 is in neither list: leaving counts neither as completing nor as timing out.
    EXPECT_EQ(hostReports[0].completed, (std::vector<ClientId>{0, 1, 3}));
    EXPECT_TRUE(hostReports[0].timedOut.empty());
}

TEST_F(SceneSync, TheHostsChecksDecideWhatMayLoadOrUnload) {
    auto* scenes = s.host->manager->GetSceneManager();
    scenes->VerifySceneBeforeLoading = [](int32_t, const std::string& name, LoadSceneMode) {
        return name == "Arena";
    };
    scenes->VerifySceneBeforeUnloading = [](const engine::Scene& scene) {
        return scene.GetName() == "Arena";
    };
    s.host->App().MakeCurrent();
    EXPECT_EQ(scenes->LoadScene("Lobby", LoadSceneMode::Single), SceneEventProgressStatus::SceneNotAllowed);
    // The callback would refuse this name too, but the status differs, so the name itself is
    // checked before the callback is asked.
    EXPECT_EQ(scenes->LoadScene("../Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::InvalidSceneName);
    s.Client(0).App().MakeCurrent();
    EXPECT_EQ(s.Client(0).manager->GetSceneManager()->LoadScene("Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::NotServer);
    s.host->App().MakeCurrent();
    engine::Scene* current = s.host->App().Module<engine::SceneManager>().GetActiveScene();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(scenes->UnloadScene(*current), SceneEventProgressStatus::SceneNotAllowed);
    // The refusals above leave no scene event open; otherwise this call would answer
    // SceneEventInProgress.
    EXPECT_EQ(scenes->LoadScene("Arena", LoadSceneMode::Single), SceneEventProgressStatus::Started);
}

TEST_F(SceneSync, ALateJoinerSynchronisesBeforeItGetsAnySpawn) {
    s.host->App().MakeCurrent();
    ASSERT_EQ(s.host->manager->GetSceneManager()->LoadScene("Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::Started);
    ASSERT_TRUE(s.StepUntil([&] { return !hostReports.empty(); }));
    s.host->App().MakeCurrent();
    NetworkObject& dynamic = s.host->Make();
    dynamic.Spawn();
    dynamic.GetComponent<ProbeBehaviour>()->hostValue.SetValue(23);

    // The object already holds 23 when this peer joins, so the value has to come with the spawn.
    Peer late("late");
    late.manager->connectionApproval = false;
    std::vector<std::string> order;
    // Both handlers are connected before the client starts, so the order list misses neither
    // event.
    late.manager->OnClientConnectedEvent
        .Connect([&](ClientId) { order.push_back("connected in " + ActiveScene(late)); })
        .Release();
    late.manager->GetSceneManager()
        ->OnSynchronizeCompleteEvent
        .Connect([&](ClientId) {
            order.push_back("synchronised with " + std::to_string(late.manager->SpawnedObjectCount()) +
                            " objects");
        })
        .Release();
    ASSERT_TRUE(s.StartClient(late));
    const NetworkObjectId id = dynamic.GetNetworkObjectId();
    ASSERT_TRUE(s.StepUntil([&] {
        late.App().Step();
        return late.Probe(id) != nullptr && order.size() == 2;
    }));
    ProbeBehaviour* probe = late.Probe(id);
    EXPECT_EQ(probe->hostValueAtSpawn, 23);
    EXPECT_EQ(ActiveScene(late), "Arena") << "the scene was loaded before the first spawn";
    ASSERT_EQ(order.size(), 2u);
    EXPECT_NE(order[0], "connected in Arena") << "connected first, then the scene loads";
    // Three objects are the two placed in Arena and the one spawned at run time.
    EXPECT_EQ(order[1], "synchronised with 3 objects")
        << "its spawns came before the end of its synchronisation";
    EXPECT_EQ(SceneObjectIds(late), SceneObjectIds(*s.host));
}

TEST_F(SceneSync, AClientThatJoinsDuringALoadLoadsThatSceneTooBeforeItsSpawns) {
    // Forty frames on the host keep the load open long enough for the new client to join during
    // it.
    s.host->App().Module<engine::AssetDatabase>().SetSimulatedLoadFrames(40);
    s.host->App().MakeCurrent();
    ASSERT_EQ(s.host->manager->GetSceneManager()->LoadScene("Arena", LoadSceneMode::Single),
              SceneEventProgressStatus::Started);
    Peer late("late");
    late.manager->connectionApproval = false;
    ASSERT_TRUE(s.StartClient(late));
    ASSERT_TRUE(s.StepUntil([&] {
        late.App().Step();
        return !hostReports.empty();
    }));
    // The late client has id 4. It joined after the load had begun, yet it is waited for and
    // listed like the others.
    EXPECT_EQ(hostReports[0].completed, (std::vector<ClientId>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(s.StepUntil([&] {
        late.App().Step();
        return SceneObjectIds(late) == SceneObjectIds(*s.host);
    }));
    EXPECT_EQ(ActiveScene(late), "Arena");
}

}  // namespace
}  // namespace nettest
