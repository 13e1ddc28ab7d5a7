// Destruction while the engine is busy: callbacks that destroy, create or keep objects in the
// middle of a frame or a scene unload. Under ASan a fault here is a heap-use-after-free.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::SceneManager;

struct Counter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Spawns an object (an effect, a pooled item coming back) when it is destroyed.
struct SpawnsOnDestroy : Component {
    void OnDestroy() override { GameObject::Create("SpawnedOnDestroy").AddComponent<Counter>(); }
};

TEST(Destruction, ObjectSpawnedByOnDestroyDuringUnloadIsNotLeftDangling) {
    harness::TestApp t;
    SceneManager& scenes = SceneManager::Current();
    engine::Scene& scene = scenes.CreateScene("Level");
    scenes.CreateGameObject("Spawner", nullptr, &scene).AddComponent<SpawnsOnDestroy>();
    t.app.Step();

    // What a scene load does to the scene it replaces.
    scenes.UnloadScene(scene);
    // The spawned object was either destroyed with the scene or lives on somewhere; either
    // way no live component may be left without an owner.
    size_t owned = 0;
    for (engine::Scene* s : scenes.GetAllLoadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) owned += root->GetComponent<Counter>() ? 1 : 0;
    EXPECT_EQ(scenes.LiveComponentCount(), owned);
    t.app.Step();  // RunPendingStarts / RunUpdate walk the live list
}

struct DestroysChildImmediately : Component {
    GameObject* child = nullptr;
    void OnDestroy() override { Object::DestroyImmediate(child); }
};

TEST(Destruction, OnDestroyMayDestroyAChildImmediately) {
    harness::TestApp t;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    child.AddComponent<Counter>();
    parent.AddComponent<DestroysChildImmediately>().child = &child;
    t.app.Step();

    Object::Destroy(&parent);
    t.app.Step();
    EXPECT_EQ(SceneManager::Current().LiveComponentCount(), 0u);
}

struct DestroysItselfInUpdate : Component {
    int after = 0;
    void Update() override {
        Object::DestroyImmediate(&GetGameObject());
        ++after;  // the component's own state, right after
    }
};

TEST(Destruction, UpdateMayDestroyItsOwnObjectImmediately) {
    harness::TestApp t;
    GameObject::Create("Self").AddComponent<DestroysItselfInUpdate>();
    t.app.Step();
    EXPECT_EQ(SceneManager::Current().LiveComponentCount(), 0u);
}

struct View : Component {};

TEST(Destruction, ASharedComponentOutlivingItsObjectReportsInsteadOfCrashing) {
    harness::TestApp t;
    GameObject& go = GameObject::Create("ViewObject");
    View& view = go.AddComponent<View>();
    // What the container hands a presenter for a component registration.
    std::shared_ptr<View> held(view.shared_from_this(), &view);
    Object::DestroyImmediate(&go);
    ASSERT_TRUE(held->IsDestroyed());
    // Within the frame the object is destroyed but not yet freed.
    EXPECT_EQ(held->GetGameObject().GetName(), "ViewObject");
    t.app.Step();
    // A presenter that forgets to check IsDestroyed() first gets an error, not freed memory.
    EXPECT_THROW((void)held->GetGameObject().GetName(), engine::NullReferenceException);
    EXPECT_EQ(held->GetName(), "(destroyed)");
}

}  // namespace
