/*
 * Checks that a camera brain copies the position and field of view of the winning virtual camera,
 * and does so only inside ManualUpdate. Rig puts the real camera and the brain on one object,
 * while each virtual camera gets an object of its own. The test changes which virtual cameras are
 * live, calls ManualUpdate and reads the result from the brain's transform, the camera or the
 * active virtual camera. Without that call, changes to the virtual cameras do not show.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

using engine::render::VirtualCamera;

// The application is the base class, so it is built before the constructor body asks for the
// current scene manager.
struct Rig : harness::TestApp {
    Rig() {
        engine::SceneManager::Current().CreateScene("Rig");
        auto& object = engine::GameObject::Create("Main");
        camera = &object.AddComponent<engine::render::Camera>();
        brain = &object.AddComponent<engine::render::CameraBrain>();
    }
    VirtualCamera& Virtual(const char* name, int priority, engine::Vector3 position, float fov = 60) {
        auto& object = engine::GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        auto& cam = object.AddComponent<VirtualCamera>();
        cam.priority = priority;
        cam.fieldOfView = fov;
        return cam;
    }
    engine::Vector3 Where() const { return brain->GetTransform().GetPosition(); }

    engine::render::Camera* camera;
    engine::render::CameraBrain* brain;
};

TEST(CameraBrain, FollowsTheLiveCameraOfHighestPriorityOnlyWhenAsked) {
    Rig r;
    r.brain->ManualUpdate();
    EXPECT_EQ(r.Where(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(r.brain->GetActiveVirtualCamera(), nullptr);

    auto& low = r.Virtual("Low", 5, {1, 0, 0});
    auto& high = r.Virtual("High", 20, {0, 2, 0}, 75);
    r.app.Step();
    EXPECT_EQ(r.Where(), engine::Vector3(0, 0, 0)) << "the brain updated by itself";
    r.brain->ManualUpdate();
    EXPECT_EQ(r.Where(), engine::Vector3(0, 2, 0));
    EXPECT_FLOAT_EQ(r.camera->GetFieldOfView(), 75.0f);

    high.GetGameObject().SetActive(false);
    r.brain->ManualUpdate();
    EXPECT_EQ(r.brain->GetActiveVirtualCamera(), &low);
    // Among equal priorities the one that became live last wins.
    low.SetEnabled(false);
    auto& first = r.Virtual("First", 10, {3, 0, 0});
    r.Virtual("Second", 10, {4, 0, 0});
    // Second was made later and would win the tie at priority 10. Switching First off and on makes
    // it the latest to become live.
    first.SetEnabled(false);
    first.SetEnabled(true);
    r.brain->ManualUpdate();
    EXPECT_EQ(r.brain->GetActiveVirtualCamera(), &first);
    engine::Object::Destroy(&first.GetGameObject());
    // The destruction is carried out when the frame ends, so one step must pass before Second, at
    // x = 4, takes over.
    r.app.Step();
    r.brain->ManualUpdate();
    EXPECT_EQ(r.Where(), engine::Vector3(4, 0, 0));
}

}  // namespace
