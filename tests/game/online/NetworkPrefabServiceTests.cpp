/*
 * Checks how the prefab service installs its instance handlers on a client's network manager and
 * injects the copies that the network spawns there. The fixture builds a session of one host and
 * one client, and gives the client's application a small container holding the service under test.
 * One test follows the handler count through connect, shutdown, restart and disposal. The other
 * spawns a body on the host, waits for its copy on the client, and reads from InjectionProbe
 * components when injection happened.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/IObjectResolver.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/online/network/NetworkPrefabService.h"
#include "game/online/network/NetworkService.h"
#include "harness/NetSession.h"

namespace {

using engine::net::NetworkObject;
using nettest::Peer;
using nettest::ProbeBehaviour;
using nettest::Session;

// Records when the scope injected it, and what its object had been through by then.
class InjectionProbe : public engine::Component, public engine::di::IInjectable {
public:
    ENGINE_FIELDS(InjectionProbe)
    void Inject(engine::di::IObjectResolver&) override {
        // The count grows with each injection while the other fields are overwritten, so they
        // describe the first injection only as long as this is 1.
        ++injections;
        auto* object = GetComponentInParent<engine::net::NetworkObject>();
        spawnedWhenInjected = object && object->IsSpawned();
        auto* probe = GetComponentInParent<ProbeBehaviour>();
        // Keeps "no ProbeBehaviour found" (-1) apart from "found, but its spawn handling has not
        // run yet" (0).
        spawnCallbacksBefore = probe ? probe->spawns : -1;
        frame = GetGameObject().GetManager().GetApplication().GetClock().frameCount;
    }
    int injections = 0;
    bool spawnedWhenInjected = false;
    int spawnCallbacksBefore = -1;
    int64_t frame = -1;
};

class PrefabService : public ::testing::Test {
protected:
    // The lambda prepares a peer it is given. The probe type is registered and the asset root set
    // before the template is loaded, since the path is relative to that root and the body carries
    // probes.
    PrefabService()
        : s(1, [](Peer& p) {
              p.manager->connectionApproval = false;
              p.App().Module<engine::TypeRegistry>().RegisterComponent<InjectionProbe>();
              p.App().Module<engine::AssetDatabase>().SetRoot("tests/game/online/fixtures");
              p.manager->networkTemplates.push_back(p.Template("templates/Body"));
          }) {}

    void SetUp() override {
        s.WatchSynchronisation();
        Peer& client = s.Client(0);
        // The coroutine runner created next has to belong to the client's application, so that one
        // is made current first.
        client.App().MakeCurrent();
        engine::GameObject& runner = engine::GameObject::Create("Coroutines");
        auto& view = runner.AddComponent<game::CoroutineView>();
        // The aliasing constructor shares ownership with shared_from_this while pointing at the
        // manager itself, so no second owner is created for the same object.
        service = std::make_shared<game::NetworkService>(
            std::shared_ptr<engine::net::NetworkManager>(client.manager->shared_from_this(), client.manager),
            std::make_shared<game::NetworkServiceData>());
        engine::di::ContainerBuilder builder;
        builder.RegisterComponent(view);
        builder.Register<game::CoroutinesService>(engine::di::Lifetime::Singleton);
        builder.RegisterInstance<game::NetworkService>(service);
        builder.Register<game::NetworkPrefabService>(engine::di::Lifetime::Singleton);
        container = builder.Build();
        // Resolved before any connection is made, so the tests can check that handlers are
        // installed without a start of the client.
        prefabs = container->Resolve<game::NetworkPrefabService>();
    }
    void TearDown() override {
        // The container goes first because its prefab service works with the network service,
        // which was created outside and is disposed separately.
        container->Dispose();
        service->Dispose();
    }

    Session s;
    std::shared_ptr<game::NetworkService> service;
    std::shared_ptr<engine::di::Container> container;
    std::shared_ptr<game::NetworkPrefabService> prefabs;
};

TEST_F(PrefabService, InstallsOneHandlerPerTemplateOnceAndAgainAfterARestart) {
    Peer& client = s.Client(0);
    EXPECT_TRUE(prefabs->IsRegistered());
    // With the single template registered by the fixture, both sides are 1; a second installation
    // would break the match.
    EXPECT_EQ(client.manager->InstanceHandlerCount(), client.manager->networkTemplates.size());
    ASSERT_TRUE(s.Connect());
    EXPECT_EQ(client.manager->InstanceHandlerCount(), client.manager->networkTemplates.size())
        << "a client start while installed adds nothing";

    client.App().MakeCurrent();
    client.manager->Shutdown();
    // Shutdown is followed by stepping until the manager stops listening, and the handlers are
    // expected to be gone only from then on.
    ASSERT_TRUE(s.StepUntil([&] { return !client.manager->IsListening(); }));
    EXPECT_FALSE(prefabs->IsRegistered());
    EXPECT_EQ(client.manager->InstanceHandlerCount(), 0u);
    ASSERT_TRUE(s.StartClient(client));
    EXPECT_TRUE(prefabs->IsRegistered());
    EXPECT_EQ(client.manager->InstanceHandlerCount(), client.manager->networkTemplates.size());

    container->Dispose();
    EXPECT_EQ(client.manager->InstanceHandlerCount(), 0u) << "disposal removes them";
}

TEST_F(PrefabService, ACopyIsInjectedAtTheFirstCheckAfterItsSpawnAndDestroyedThroughItsHandler) {
    ASSERT_TRUE(s.Connect());
    s.host->App().MakeCurrent();
    NetworkObject& body = s.host->Make("templates/Body");
    body.SpawnWithOwnership(1);
    // Host and client hold separate objects for one spawn; this id is what links them.
    const auto id = body.GetNetworkObjectId();
    Peer& client = s.Client(0);
    ASSERT_TRUE(s.StepUntil([&] { return client.Find(id) != nullptr; }));
    engine::net::NetworkObject* copy = client.Find(id);
    std::vector<InjectionProbe*> probes;
    copy->GetGameObject().GetComponentsInChildren<InjectionProbe>(probes, true);
    ASSERT_EQ(probes.size(), 2u);
    // Stepping stopped as soon as the copy was found, so this is taken as the spawn frame. If it
    // is 40, each probe must record 41.
    const int64_t spawnFrame = client.App().GetClock().frameCount;
    EXPECT_EQ(probes[0]->injections, 0) << "not before the spawn's own frame check";
    ASSERT_TRUE(s.StepUntil([&] { return probes[0]->injections > 0; }, 5));
    // Both probes sit in the copy's hierarchy, so checking each one shows that injection covers
    // more than the first component found.
    for (InjectionProbe* probe : probes) {
        EXPECT_EQ(probe->injections, 1) << "the whole hierarchy, once";
        EXPECT_TRUE(probe->spawnedWhenInjected);
        EXPECT_EQ(probe->spawnCallbacksBefore, 1) << "its spawn handling ran first";
        EXPECT_EQ(probe->frame, spawnFrame + 1);
    }
    // The copy is about to be destroyed, which would leave the plain pointer dangling. The Ref
    // tests false once its object is gone, so the wait below can use it.
    const engine::Ref<engine::GameObject> copyObject(copy->GetGameObject());
    s.host->App().MakeCurrent();
    body.Despawn();
    ASSERT_TRUE(s.StepUntil([&] { return !copyObject; }));
}

}  // namespace
