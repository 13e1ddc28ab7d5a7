#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Types.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace harness {

// An application whose frame is exactly one fixed step (0.02 s), so that tests count steps
// by frames, with one empty scene to build colliders in.
struct PhysicsApp : TestApp {
    static engine::ApplicationSettings OneStepPerFrame() {
        engine::ApplicationSettings settings;
        settings.frameTime = 0.02f;
        settings.fixedDeltaTime = 0.02f;
        return settings;
    }

    PhysicsApp() : TestApp(OneStepPerFrame()) { engine::SceneManager::Current().CreateScene("Physics"); }

    void Steps(int count) { app.StepFrames(count); }
};

inline engine::GameObject& Object(const std::string& name, const engine::Vector3& position,
                                  int32_t layer = 0) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    return object;
}

// A box of `size` centred at `center`.
inline engine::physics::BoxCollider& Box(const std::string& name, const engine::Vector3& center,
                                         const engine::Vector3& size, int32_t layer = 0,
                                         bool trigger = false) {
    engine::GameObject& object = Object(name, center, layer);
    auto& box = object.AddComponent<engine::physics::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

inline engine::physics::SphereCollider& Sphere(const std::string& name, const engine::Vector3& center,
                                               float radius, int32_t layer = 0, bool trigger = false) {
    engine::GameObject& object = Object(name, center, layer);
    auto& sphere = object.AddComponent<engine::physics::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetTrigger(trigger);
    return sphere;
}

// A floor: a 40 x 1 x 40 box whose top face is at height `top`.
inline engine::physics::BoxCollider& Floor(float top = 0.0f, int32_t layer = 0) {
    return Box("Floor", {0.0f, top - 0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, layer);
}

// A flat quad of two triangles, `half` wide each way, lying in the object's XZ plane.
inline engine::physics::MeshCollider& Quad(const std::string& name, const engine::Vector3& center, float half,
                                           const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0,
                                                                                                   0)) {
    engine::GameObject& object = Object(name, center);
    object.GetTransform().SetRotation(rotation);
    auto& mesh = object.AddComponent<engine::physics::MeshCollider>();
    mesh.SetMesh({{-half, 0.0f, -half}, {half, 0.0f, -half}, {half, 0.0f, half}, {-half, 0.0f, half}},
                 {0, 2, 1, 0, 3, 2});
    return mesh;
}

}  // namespace harness
