/*
 * Runs the game's root lifetime scope inside a GameHarness and checks which objects and services
 * exist, how many there are and which outlive a scene load. A typical case calls StartRoot,
 * resolves services through the harness, loads scenes and then looks again at the persistent scene
 * or compares the resolved pointers. Equal pointers before and after a load show that a service
 * belongs to the root and is not made again per scene. The last case starts no root and validates
 * the asset database by itself.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/net/NetworkManager.h"
#include "engine/online/DeferredServices.h"
#include "engine/online/RelayTransport.h"
#include "engine/pool/PoolSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayService.h"
#include "game/core/services/PoolService.h"
#include "game/core/services/TimeScaleService.h"
#include "game/online/network/NetworkService.h"
#include "game/online/services/AllocationService.h"
#include "game/online/services/AuthService.h"
#include "game/online/services/RoomService.h"
#include "game/online/services/VessorService.h"
#include "harness/GameHarness.h"

namespace {

TEST(RootScope, BuildCallbackMakesThePersistentObjectsAndSetsTheResolution) {
    harness::GameHarness h;
    h.StartRoot();
    ASSERT_TRUE(h.root->IsBuilt());
    auto& persistent = engine::SceneManager::Current().GetPersistentScene();
    auto* eventSystem = engine::FindObjectInScene<engine::ui::EventSystem>(persistent);
    auto* pool = engine::FindObjectInScene<engine::pool::PoolSystem>(persistent);
    // The ASSERT lines stop the test on a missing object before its pointer is used, while the
    // EXPECT lines let it go on.
    ASSERT_NE(eventSystem, nullptr);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(&engine::pool::PoolSystem::Global(), pool);
    EXPECT_EQ(engine::render::Screen::Width(), 2160);
    EXPECT_EQ(engine::render::Screen::Height(), 972);
    EXPECT_TRUE(h.Resolve<game::DisplayService>()->IsInitialized());
    // Services nobody asked for yet are made on their first resolution, once.
    EXPECT_EQ(h.Resolve<game::TimeScaleService>(), h.Resolve<game::TimeScaleService>());
    // Checked last, so errors logged by the start and by the resolutions above both count.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST(RootScope, ReadsItsServicesDataFromTheAssets) {
    harness::GameHarness h;
    // Written before StartRoot so that the root reads this multiplier. At 0.5 the result is 1200
    // by 540, which fits a full size of 2400 by 1080; the 2160 by 972 in the test above is 0.9 of
    // that same size.
    h.assets.Write("data/DisplayServiceData",
                   R"({"type": "DisplayServiceData", "fields": {"multiplier": 0.5}})");
    h.StartRoot();
    EXPECT_EQ(engine::render::Screen::Width(), 1200);
    EXPECT_EQ(engine::render::Screen::Height(), 540);
}

TEST(RootScope, PersistentObjectsSurviveSceneLoads) {
    harness::GameHarness h;
    h.StartRoot();
    h.Resolve<game::SceneService>();
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Bootstrap");
    auto& persistent = engine::SceneManager::Current().GetPersistentScene();
    EXPECT_NE(engine::FindObjectInScene<game::CoroutineView>(persistent), nullptr);
    EXPECT_NE(engine::FindObjectInScene<engine::ui::EventSystem>(persistent), nullptr);
    EXPECT_TRUE(h.root->IsBuilt());
}

TEST(RootScope, TheNetworkStackIsBuiltOnceAndWatchesTheKeptNetworkManager) {
    harness::GameHarness h;
    h.StartRoot();
    auto& persistent = engine::SceneManager::Current().GetPersistentScene();
    auto* manager = engine::FindObjectInScene<engine::net::NetworkManager>(persistent);
    ASSERT_NE(manager, nullptr) << "made by the build callback, kept across scene loads";
    auto service = h.Resolve<game::NetworkService>();
    EXPECT_EQ(service->GetNetworkManager(), manager);
    EXPECT_TRUE(service->IsLocalMode());
    EXPECT_GE(manager->OnConnectionApprovalEvent.Count(), 1u) << "watching before any scene asked for it";
    EXPECT_GE(manager->OnServerStartedEvent.Count(), 1u);
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    EXPECT_EQ(h.Resolve<game::NetworkService>(), service);
    EXPECT_EQ(engine::FindObjectsOfType<engine::net::NetworkManager>(true).size(), 1u);
    // A second NetworkService watching the same manager would make this count 2, which the earlier
    // check for at least 1 would not notice.
    EXPECT_EQ(manager->OnServerStartedEvent.Count(), 1u) << "no second service";
}

TEST(RootScope, PoolServiceSpawnsReusesAndTellsClonesApart) {
    harness::GameHarness h;
    h.StartRoot();
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    auto pool = h.Resolve<game::PoolService>();
    engine::TemplateRef<game::CoroutineView> ref;
    ref.address = "templates/CoroutineView";
    ref.asset = engine::AssetDatabase::Current().LoadTemplate(ref.address);

    auto& first = pool->Spawn(ref, {1, 2, 3});
    EXPECT_TRUE(pool->IsClone(first));
    EXPECT_FALSE(pool->IsClone(*h.root));
    EXPECT_EQ(first.GetGameObject().GetScene(), engine::SceneManager::Current().GetActiveScene());
    // Keeps the object's address so that the later spawn can be recognised as a reuse and not a
    // new clone.
    engine::GameObject* firstObject = &first.GetGameObject();

    // The despawn is delayed by 0.5 s: after 10 frames the clone must still be active, after 40 it
    // must not. That holds for frame lengths between about 0.0125 and 0.05 s, so a harness step
    // outside that range breaks the test.
    pool->Despawn(first, 0.5f);
    h.app.StepFrames(10);
    EXPECT_TRUE(firstObject->ActiveSelf());
    h.app.StepFrames(30);
    EXPECT_FALSE(firstObject->ActiveSelf());

    auto& again = pool->Spawn(ref, {4, 5, 6});
    EXPECT_EQ(&again.GetGameObject(), firstObject);
    EXPECT_TRUE(firstObject->ActiveSelf());
    // Reuse must also move the object, which was first spawned at x = 1.
    EXPECT_NEAR(firstObject->GetTransform().GetPosition().x, 4.0f, 1e-5f);
}

TEST(RootScope, OnlineServicesAreRootSingletonsThatSurviveSceneLoads) {
    harness::GameHarness h;
    h.StartRoot();
    const auto vessor = h.Resolve<game::VessorService>();
    const auto auth = h.Resolve<game::AuthService>();
    const auto allocations = h.Resolve<game::AllocationService>();
    const auto rooms = h.Resolve<game::RoomService>();
    EXPECT_EQ(h.Resolve<game::AuthServiceData>(), h.root->data->authServiceData.asset);
    EXPECT_FALSE(h.Resolve<game::AuthServiceData>()->RandomizeProfile());
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    EXPECT_EQ(h.Resolve<game::VessorService>(), vessor);
    EXPECT_EQ(h.Resolve<game::AuthService>(), auth);
    EXPECT_EQ(h.Resolve<game::AllocationService>(), allocations);
    EXPECT_EQ(h.Resolve<game::RoomService>(), rooms);
    EXPECT_FALSE(vessor->IsInitialized()) << "nothing goes online before the session flow asks";
    // The network service holds the allocation service from the start; the services' client
    // (and its worker thread) is still made only by a first call.
    const auto seam = std::dynamic_pointer_cast<engine::online::DeferredServices>(
        h.Resolve<engine::online::IRelayService>());
    // The cast gives null if the relay service is some other implementation, so this stops the
    // test before seam is used.
    ASSERT_NE(seam, nullptr);
    EXPECT_FALSE(seam->IsClientMade());
    auto* manager = h.Resolve<game::NetworkService>()->GetNetworkManager();
    EXPECT_NE(manager->GetGameObject().GetComponent<engine::online::RelayTransport>(), nullptr)
        << "the template carries the relay transport beside the direct one";
}

TEST(Bootstrap, LoadsNothingWhenTheMenuIsAlreadyActive) {
    harness::GameHarness h;
    h.StartRoot();
    auto& menu = engine::SceneManager::Current().CreateScene("Menu");
    engine::SceneManager::Current().SetActiveScene(menu);
    auto& go = engine::SceneManager::Current().CreateGameObject("Bootstrap", nullptr, &menu);
    // Kept inactive while the component is added and its parent named, so parentScope is already
    // set when the object is activated.
    go.SetActive(false);
    go.AddComponent<game::BootstrapperLifetimeScope>().parentScope = "GameLifetimeScope";
    go.SetActive(true);
    // Ten frames give a started load time to show up; none of the three checks below may find a
    // trace of one.
    h.app.StepFrames(10);
    EXPECT_EQ(engine::SceneManager::Current().GetActiveScene(), &menu);
    EXPECT_EQ(engine::FindObjectOfType<game::SceneLoaderView>(true), nullptr);
    EXPECT_FALSE(h.Resolve<game::SceneService>()->PreviousSceneOperation().IsValid());
}

TEST(Assets, EveryAssetOfTheGameLoadsAndEveryReferenceResolves) {
    harness::GameHarness h;
    const auto problems = engine::AssetDatabase::Current().ValidateAll();
    // ADD_FAILURE does not stop the test, so one run lists all the problems found and not just the
    // first.
    for (const auto& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
