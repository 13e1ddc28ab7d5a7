/*
 * Feeds small JSON scenes through the asset database and checks what reaches physics. The fixture
 * registers the physics types and points the database at a temporary root, a test writes a scene
 * file there, and the database loads it by a path relative to that root without the extension.
 * Good scenes are probed with raycasts, while bad ones must be reported and refused, leaving no
 * collider behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::physics::Physics;

class ColliderAssets : public ::testing::Test {
protected:
    ColliderAssets() {
        // The process id keeps test runs in parallel processes from sharing, and deleting, one
        // directory.
        _root = std::filesystem::temp_directory_path() / ("collider_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "scenes");
        engine::physics::RegisterPhysicsTypes(engine::TypeRegistry::Current());
        engine::AssetDatabase::Current().SetRoot(_root);
    }
    ~ColliderAssets() override {
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    // The components text is pasted between the array brackets as it is, so several components
    // need commas between them.
    void WriteScene(const std::string& name, const std::string& components) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a load reads it.
        std::ofstream(_root / "scenes" / (name + ".json"))
            << R"({"name": ")" << name
            << R"(", "objects": [{"name": "Thing", "position": [0, 0, 0], "components": [)" << components
            << "]}]}";
    }

    harness::PhysicsApp t;
    std::filesystem::path _root;
};

TEST_F(ColliderAssets, EveryShapeLoadsFromASceneAndCollides) {
    WriteScene("Shapes", R"(
        {"type": "BoxCollider", "fields": {"center": [0, -0.5, 0], "size": [10, 1, 10]}},
        {"type": "SphereCollider", "fields": {"center": [0, 3, 0], "radius": 0.5, "isTrigger": true}},
        {"type": "CapsuleCollider", "fields": {"center": [3, 1, 0], "radius": 0.5, "height": 2, "direction": 1}},
        {"type": "MeshCollider", "fields": {"vertices": [[-1, 5, -1], [1, 5, -1], [0, 5, 1]], "triangles": [0, 1, 2]}})");
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Shapes");
    engine::physics::RaycastHit hit;
    // The capsule's side is at x = 3 + 0.5, so a ray from x = 5 travels 1.5.
    ASSERT_TRUE(Physics::Raycast({5, 1, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->Shape(), engine::physics::ColliderShape::Capsule);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Shape(), engine::physics::ColliderShape::Mesh);
    // Starting at 4.9 puts the mesh at y = 5 behind the ray, leaving the sphere's top at 3.5 as
    // the next surface.
    ASSERT_TRUE(Physics::Raycast({0, 4.9f, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(hit.collider->IsTrigger());
    // The origin is below the sphere, whose lowest point is 2.5, and the box's top is at 0.
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit, 10.0f, engine::physics::AllLayers,
                                 engine::physics::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->Shape(), engine::physics::ColliderShape::Box);
}

TEST_F(ColliderAssets, BadShapesFailToLoadNamingTheField) {
    const struct {
        const char* component;
        const char* problem;
    } cases[] = {
        {R"({"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]}})",
         "field 'triangles[2]': index 1 is out of range (1 vertices)"},
        {R"({"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0]], "triangles": [0, 0]}})",
         "field 'triangles': 2 indices is not a multiple of 3"},
        {R"({"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0]], "triangles": [-1, 0, 0]}})",
         "index -1 is out of range"},
        {R"({"type": "SphereCollider", "fields": {"radius": -1}})",
         "field 'radius': a sphere's radius must not be negative"},
        {R"({"type": "BoxCollider", "fields": {"size": [1, -2, 1]}})",
         "field 'size': a box's size must not be negative"},
        {R"({"type": "CapsuleCollider", "fields": {"direction": 3}})",
         "field 'direction': must be 0 (X), 1 (Y) or 2 (Z), got 3"},
        {R"({"type": "CapsuleCollider", "fields": {"height": -2}})", "field 'height'"},
        {R"({"type": "BoxCollider", "fields": {"size": [1, 1]}})",
         "field 'size': expected an array of 3 numbers"},
    };
    for (const auto& c : cases) {
        WriteScene("Broken", c.component);
        // The cases reuse one scene name, so a cached copy of the previous case must not answer
        // for this one.
        engine::AssetDatabase::Current().ClearCache();
        const auto problems = engine::AssetDatabase::Current().Validate("scenes/Broken");
        // Stops the test here on a wrong count, because the next line reads the first entry.
        ASSERT_EQ(problems.size(), 1u) << c.component;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_ANY_THROW(engine::AssetDatabase::Current().LoadSceneNow("scenes/Broken")) << c.component;
    }
    EXPECT_EQ(engine::physics::PhysicsWorld::Current().ColliderCount(), 0u) << "nothing was built";
}

}  // namespace
