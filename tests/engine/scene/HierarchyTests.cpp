/*
 * Checks how transforms combine with their parents and how the object tree steers activation,
 * lookups and layer checks, then how moved transforms are noted in the scene manager. Every test
 * builds a harness::TestApp before its first static GameObject or SceneManager call, arranges a
 * few objects, and reads the results straight back. Only the last test steps frames, because it
 * measures what piles up over time. Refused calls are judged twice: the old state must remain, and
 * an error must reach the test log.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The tolerance is absolute and applied per axis. It absorbs float rounding from the quaternion
// maths, where a rotated zero may come back as a tiny non-zero value.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// glm::angleAxis takes radians and needs a unit axis, which (0, 1, 0) already is.
Quaternion Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vector3(0, 1, 0)); }

TEST(Hierarchy, WorldPoseComposesParentRotationScaleAndPosition) {
    harness::TestApp t;
    auto& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(Yaw(90));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = GameObject::Create("Child", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about +Y points along +X; scale doubles it.
    ExpectNear(child.GetTransform().GetPosition(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    // The inverse undoes the steps in reverse order: subtract the position to get (2, 0, 0), turn
    // back to (0, 0, 2), divide by the scale to get (0, 0, 1).
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated, so its length stays 1. TransformVector below also applies the
    // scale and gives 2. Neither adds the parent's position of 10.
    ExpectNear(parent.GetTransform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.GetTransform().TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent.GetTransform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    // A world position has to be converted for storage under the parent: (10, 5, 0) less (10, 0,
    // 0) is (0, 5, 0), the yaw leaves Y alone, and the scale of 2 halves it to 2.5.
    child.GetTransform().SetPosition({10, 5, 0});
    ExpectNear(child.GetTransform().GetLocalPosition(), {0, 2.5f, 0});
}

TEST(Hierarchy, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    harness::TestApp t;
    auto& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    auto& a = GameObject::Create("A");
    a.GetTransform().SetPosition({1, 2, 3});
    // Without a second argument the world pose is kept, so the local position is recomputed: 1 - 5
    // = -4 on X.
    a.GetTransform().SetParent(&parent.GetTransform());
    ExpectNear(a.GetTransform().GetPosition(), {1, 2, 3});
    ExpectNear(a.GetTransform().GetLocalPosition(), {-4, 2, 3});

    auto& b = GameObject::Create("B");
    b.GetTransform().SetPosition({1, 2, 3});
    // Passing false keeps the local values instead, so the object jumps in the world: 5 + 1 = 6 on
    // X.
    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(b.GetTransform().GetPosition(), {6, 2, 3});
    EXPECT_EQ(parent.GetTransform().GetChildCount(), 2u);

    // Detaching keeps the world pose too, so b stays at 6 rather than falling back to its local 1.
    b.GetTransform().SetParent(nullptr);
    EXPECT_EQ(parent.GetTransform().GetChildCount(), 1u);
    ExpectNear(b.GetTransform().GetPosition(), {6, 2, 3});
}

TEST(Hierarchy, ParentingUnderADescendantIsRefused) {
    harness::TestApp t;
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B", &a.GetTransform());
    // b already hangs under a, so accepting this would close a loop in which a walk up the parents
    // never reaches a root. The refusal is logged, not thrown, and a stays a root.
    a.GetTransform().SetParent(&b.GetTransform());
    EXPECT_EQ(a.GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "descendants"));
}

TEST(Hierarchy, MovingUnderAnInactiveParentDisablesComponents) {
    harness::TestApp t;
    struct Counter : engine::Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    auto& inactive = GameObject::Create("Inactive");
    inactive.SetActive(false);
    auto& go = GameObject::Create("Go");
    // go is still an active root here, so adding the component enables it at once. That first
    // OnEnable is why the final count is 2 and not 1.
    auto& counter = go.AddComponent<Counter>();
    go.GetTransform().SetParent(&inactive.GetTransform());
    EXPECT_EQ(counter.disables, 1);
    EXPECT_FALSE(go.ActiveInHierarchy());
    go.GetTransform().SetParent(nullptr);
    EXPECT_EQ(counter.enables, 2);
}

TEST(Hierarchy, LookupsFollowHierarchyOrderAndActivity) {
    harness::TestApp t;
    struct Marker : engine::Component {
        int id = 0;
    };
    auto& root = GameObject::Create("Root");
    auto& first = GameObject::Create("First", &root.GetTransform());
    auto& second = GameObject::Create("Second", &root.GetTransform());
    first.AddComponent<Marker>().id = 1;
    second.AddComponent<Marker>().id = 2;
    // With the first child inactive, the two kinds of search give different answers: the default
    // skips it and finds id 2, while passing true includes it and finds id 1, the earlier sibling.
    first.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true)->id, 1);
    std::vector<Marker*> all;
    root.GetComponentsInChildren<Marker>(all, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(engine::FindObjectOfType<Marker>()->id, 2);
    EXPECT_EQ(root.GetTransform().Find("Second"), &second.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Missing"), nullptr);
    // The upward search begins at the object itself, so second's own transform is found before
    // root's.
    EXPECT_EQ(second.GetComponentInParent<engine::Transform>(), &second.GetTransform());
}

TEST(Hierarchy, LayerOutsideTheRangeIsRejected) {
    harness::TestApp t;
    auto& go = GameObject::Create("Go");
    // Sets a valid value first, so the two rejected calls have something to preserve. Each of them
    // logs one error.
    go.SetLayer(5);
    go.SetLayer(32);
    go.SetLayer(-1);
    EXPECT_EQ(go.GetLayer(), 5);
    EXPECT_EQ(t.log->Count(engine::LogLevel::Error), 2u);
}

}  // namespace

namespace {

// What moved is noted for the module that mirrors poses; in a scene where none takes the list
// (no physics), objects spawned, moved and destroyed for a long time do not make it grow.
TEST(Hierarchy, MovesNotedWithNobodyTakingThemStayBounded) {
    harness::TestApp t;
    auto& scenes = engine::SceneManager::Current();
    GameObject& kept = GameObject::Create("Kept");
    for (int frame = 0; frame < 200; ++frame) {
        kept.GetTransform().SetPosition({static_cast<float>(frame), 0, 0});
        for (int i = 0; i < 50; ++i) {
            GameObject& spark = GameObject::Create("Spark");
            spark.GetTransform().SetPosition({0, static_cast<float>(i), 0});
            // Destroy only queues the object, so all 50 sparks of a frame still exist, with their
            // moves noted, until Step.
            engine::Object::Destroy(&spark);
        }
        t.app.Step();
    }
    // The loop creates 200 * 50 = 10,000 sparks. Staying under 600 is possible only if entries for
    // destroyed objects are dropped along the way.
    EXPECT_LT(scenes.NotedSpatialChanges(), 600u) << "10,000 short-lived objects moved once each";

    // Taking the list visits each live transform once, however often it moved.
    kept.GetTransform().SetPosition({1, 2, 3});
    int visits = 0;
    // Counts only visits to kept, so other transforms in the list cannot disturb the result.
    // Taking the list also empties it.
    scenes.TakeSpatialChanges([&](engine::Transform& moved) { visits += &moved == &kept.GetTransform(); });
    EXPECT_EQ(visits, 1);
    EXPECT_FALSE(scenes.HasSpatialChanges());
}

}  // namespace
