/*
 * Checks how a pool keeps count of its copies when they come back in unusual ways: from outside,
 * twice, destroyed while free, or while another application is current. A fixture brings up an
 * application, a template file on disk and the pool; the tests spawn copies through it, give them
 * back with Despawn and then read FreeCount and the object's own flags. Destruction and delayed
 * returns need frames, so those tests step the application before they look.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/pool/PoolSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::pool::PoolSystem;

// An application with a pool and one template, "templates/Crate", to copy.
struct PoolFixture {
    // The members are built before this body runs, so the application in t is already current when
    // the Current() calls below look it up. The template file has to be written before
    // LoadTemplate reads it.
    PoolFixture() {
        folder.Write("templates/Crate.json", R"({"root": {"name": "Crate"}})");
        engine::AssetDatabase::Current().SetRoot(folder.Path());
        engine::SceneManager::Current().CreateScene("Level");
        pool = &GameObject::Create("Pool").AddComponent<PoolSystem>();
        crate = engine::AssetDatabase::Current().LoadTemplate("templates/Crate");
    }

    GameObject& Spawn(const Vector3& at = {}) { return pool->Spawn(crate, at, Quaternion(1, 0, 0, 0)); }

    harness::TestApp t;
    harness::TempDirectory folder{"pool-test"};
    PoolSystem* pool = nullptr;
    std::shared_ptr<const engine::Template> crate;
};

TEST(PoolSystem, DespawningWhatThePoolDidNotMakeDestroysItWithAWarning) {
    PoolFixture f;
    GameObject& stranger = GameObject::Create("Stranger");
    f.pool->Despawn(stranger, 0.0f);
    // No frame has been stepped, so the object is only marked for destruction and the reference
    // can still be read.
    EXPECT_TRUE(stranger.IsDestroyPending());
    EXPECT_TRUE(f.t.log->Contains(engine::LogLevel::Warning, "Stranger"));
    EXPECT_EQ(f.pool->FreeCount(f.crate), 0u);
}

TEST(PoolSystem, DespawningTwiceReturnsOneCopy) {
    PoolFixture f;
    GameObject& copy = f.Spawn();
    f.pool->Despawn(copy, 0.0f);
    f.pool->Despawn(copy, 0.0f);
    EXPECT_EQ(f.pool->FreeCount(f.crate), 1u);
    EXPECT_FALSE(copy.ActiveSelf());
    // Both spawns that follow get distinct objects: the copy was listed once.
    GameObject& first = f.Spawn();
    GameObject& second = f.Spawn();
    // The first spawn uses up the one free entry, so the second has to make a new object. Had the
    // copy been listed twice, both would be the same object.
    EXPECT_EQ(&first, &copy);
    EXPECT_NE(&second, &copy);
}

TEST(PoolSystem, AFreeCopyDestroyedWhilePooledIsNotHandedOutAgain) {
    PoolFixture f;
    GameObject& copy = f.Spawn();
    f.pool->Despawn(copy, 0.0f);
    engine::Object::Destroy(&copy);
    f.t.app.Step();
    EXPECT_EQ(f.pool->FreeCount(f.crate), 0u);
    GameObject& fresh = f.Spawn({1, 2, 3});
    EXPECT_FALSE(fresh.IsDestroyed());
    EXPECT_TRUE(fresh.ActiveSelf());
    EXPECT_TRUE(f.pool->IsClone(fresh));
}

TEST(PoolSystem, SpawnsIntoItsOwnApplicationWhicheverWasSteppedLast) {
    PoolFixture host;
    harness::TestApp client;  // now the current application
    engine::SceneManager::Current().CreateScene("ClientLevel");
    client.app.Step();

    GameObject& copy = host.Spawn();
    EXPECT_EQ(&copy.GetApplication(), &host.t.app);
    EXPECT_EQ(copy.GetScene()->GetName(), "Level");
    host.pool->Despawn(copy, 0.5f);
    // At 1/60 s a frame, 40 frames are about 0.67 s, past the 0.5 s delay. Only the host is
    // stepped, so the return must have been timed by the host's clock.
    host.t.app.StepFrames(40);
    EXPECT_FALSE(copy.ActiveSelf());
}

}  // namespace
