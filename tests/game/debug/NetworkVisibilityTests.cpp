/*
 * Checks the visibility tools from both ends of a session: what the host's object reports at once,
 * and which objects the client can find once messages have travelled. Host and client run in one
 * process, so the test makes the right app current before it creates or calls anything for that
 * side.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/debug/TestMultiplayer.h"
#include "harness/NetSession.h"

namespace {

using engine::net::ClientId;
using engine::net::NetworkObject;
using Test::Scripts::TestMultiplayer;

// A host and one client over loopback: the host's tools hide a spawned object from the client
// and show it again; a client's tools are refused and say so.
TEST(TestMultiplayer, TheHostShowsAndHidesANetworkedObjectForOneClient) {
    nettest::Session s(1, [](nettest::Peer& p) { p.manager->connectionApproval = false; });
    s.WatchSynchronisation();
    ASSERT_TRUE(s.Connect());
    s.host->App().MakeCurrent();
    NetworkObject& object = s.host->Make();
    object.Spawn();
    const auto id = object.GetNetworkObjectId();
    // The id is the same on both sides. The client has its copy only after some steps, so the test
    // waits for it.
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Find(id) != nullptr; }));
    const ClientId client = s.IdOf(0);

    s.host->App().MakeCurrent();
    auto& tools = engine::GameObject::Create("Tools").AddComponent<TestMultiplayer>();
    tools.HideNetworkObject(object, client);
    // The host's record changes within the call, while the client's copy goes some steps later.
    EXPECT_FALSE(object.IsNetworkVisibleTo(client));
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Find(id) == nullptr; }));
    s.host->App().MakeCurrent();
    tools.ShowNetworkObject(object, client);
    ASSERT_TRUE(s.StepUntil([&] { return s.Client(0).Find(id) != nullptr; }));

    s.Client(0).App().MakeCurrent();
    auto& clientTools = engine::GameObject::Create("Tools").AddComponent<TestMultiplayer>();
    clientTools.HideNetworkObject(*s.Client(0).Find(id), client);
    EXPECT_TRUE(s.Client(0).Log().Contains(engine::LogLevel::Error, "[TestMultiplayer] Hiding"));
    // Gives any message sent by mistake time to arrive before checking that nothing changed on
    // either side.
    s.Settle();
    EXPECT_NE(s.Client(0).Find(id), nullptr);
    EXPECT_TRUE(object.IsNetworkVisibleTo(client));
}

}  // namespace
