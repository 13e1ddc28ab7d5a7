/*
 * Checks that a spawner resolved from a container turns a kind's data into a live unit in the
 * scene, or returns null and leaves the scene as it was. The fixture writes its catalogue as JSON
 * in a temporary folder, loads it through the asset database and registers the resulting services
 * for the spawner to use. Each test then steps a frame before it looks at the unit list or the
 * component count. The failure tests compare the number of live components before and after, so a
 * leftover object with components would show.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/gameplay/flow/SingleSpawnService.h"
#include "harness/GameHarness.h"
#include "harness/TempDirectory.h"
#include "harness/UnitWorld.h"

namespace {

// A catalogue of two kinds, one with a template (whose view needs the unit service from the
// container) and one without, over files in a folder of the test's own.
struct Spawner : harness::UnitWorld {
    // The order matters: the files and the asset root must be in place before the first load, and
    // the unit services must be registered before Build, since the spawner is resolved straight
    // afterwards.
    Spawner() {
        folder.Write("data/Crate.json",
                     R"({"type": "UnitData", "fields": {"typeId": "crate", "category": 1}})");
        folder.Write("data/Statue.json",
                     R"({"type": "UnitData", "fields": {"typeId": "statue", "category": 1}})");
        folder.Write("data/Units.json", R"({"type": "UnitServiceData", "fields": {
                         "items": ["data/Crate", "data/Statue"], "prefabs": ["templates/Crate"]}})");
        folder.Write(
            "templates/Crate.json",
            R"({"root": {"name": "Crate", "components": [{"type": "UnitView", "fields": {"data": "data/Crate"}}]}})");
        auto& assets = engine::AssetDatabase::Current();
        assets.SetRoot(folder.Path());
        harness::RegisterAllTypes();
        units = std::make_shared<game::UnitDatabaseService>(
            assets.LoadDataAsset<game::UnitServiceData>("data/Units"));
        engine::di::ContainerBuilder builder;
        builder.RegisterInstance(service);
        builder.RegisterInstance(units);
        builder.Register<game::SingleSpawnService>(engine::di::Lifetime::Singleton).As<game::ISpawnService>();
        container = builder.Build();
        spawner = container->Resolve<game::ISpawnService>();
    }

    std::shared_ptr<game::UnitData> Kind(const char* address) {
        return engine::AssetDatabase::Current().LoadDataAsset<game::UnitData>(address);
    }

    // Declared before the members below, so the folder is destroyed after the spawner, the
    // container and the catalogue built from its files.
    harness::TempDirectory folder{"spawn-service"};
    std::shared_ptr<game::UnitDatabaseService> units;
    std::shared_ptr<engine::di::Container> container;
    std::shared_ptr<game::ISpawnService> spawner;
};

TEST(SingleSpawnService, SpawnsAnInjectedUnitThatRegistersAndDestroysIt) {
    Spawner s;
    const engine::Quaternion turn = engine::quat::Euler(0.0f, 90.0f, 0.0f);
    game::UnitView* crate = s.spawner->Instantiate(*s.Kind("data/Crate"), {1.0f, 2.0f, 3.0f}, turn);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetTransform().GetPosition(), engine::Vector3(1.0f, 2.0f, 3.0f));
    // Compares by angle rather than by component, because a quaternion and its negation describe
    // the same rotation.
    EXPECT_NEAR(engine::quat::Angle(crate->GetTransform().GetRotation(), turn), 0.0f, 1e-3f);
    s.Frame();
    EXPECT_TRUE(s.service->GetItems()->ContainsPresenter(crate));

    s.spawner->Destroy(*crate);
    s.Frame();
    EXPECT_EQ(s.service->GetItems()->Count(), 0u);
}

TEST(SingleSpawnService, AKindWithoutATemplateSpawnsNothing) {
    Spawner s;
    // Taken before the spawn as a baseline, so the check does not depend on what the fixture
    // itself put in the scene.
    const size_t objects = engine::SceneManager::Current().LiveComponentCount();
    EXPECT_EQ(s.spawner->Instantiate(*s.Kind("data/Statue"), {}, engine::Quaternion(1, 0, 0, 0)), nullptr);
    s.Frame();
    EXPECT_EQ(engine::SceneManager::Current().LiveComponentCount(), objects);
    EXPECT_EQ(s.service->GetItems()->Count(), 0u);
}

// A container that cannot inject the copy (no unit service) leaves no half-built unit behind.
TEST(SingleSpawnService, ACopyThatCannotBeInjectedIsRemovedAndReported) {
    Spawner s;
    engine::di::ContainerBuilder builder;
    // The catalogue is the only instance registered, so the spawner itself can still be resolved;
    // the failure comes later, when the copied crate asks for the unit service.
    builder.RegisterInstance(s.units);
    builder.Register<game::SingleSpawnService>(engine::di::Lifetime::Singleton);
    auto container = builder.Build();
    // Resolved by its concrete type because this builder does not register it under the interface,
    // unlike the fixture's.
    auto spawner = container->Resolve<game::SingleSpawnService>();
    const size_t objects = engine::SceneManager::Current().LiveComponentCount();
    EXPECT_EQ(spawner->Instantiate(*s.Kind("data/Crate"), {}, engine::Quaternion(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(
        s.log->Contains(engine::LogLevel::Error, "[SingleSpawnService] Unable to spawn 'templates/Crate'"));
    // The frame comes before the count so that a removal put off to the end of a frame is
    // included.
    s.Frame();
    EXPECT_EQ(engine::SceneManager::Current().LiveComponentCount(), objects);
}

}  // namespace
