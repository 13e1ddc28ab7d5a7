/*
 * Checks that a finish tick of the main camera's presenter takes the rendering camera to the
 * position of the scene's virtual camera, and that a tick after the camera object's destruction
 * passes quietly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/camera/MainCameraPresenter.h"
#include "game/core/camera/MainCameraView.h"
#include "harness/TestApp.h"

namespace {

TEST(MainCameraPresenter, MovesTheRenderingCameraAtTheFinishTick) {
    harness::TestApp t;
    engine::SceneManager::Current().CreateScene("Game");
    auto& main = engine::GameObject::Create("MainCamera");
    auto& view = main.AddComponent<game::MainCameraView>();
    view.cam = &main.AddComponent<engine::render::Camera>();
    view.brain = &main.AddComponent<engine::render::CameraBrain>();
    auto& eyes = engine::GameObject::Create("Eyes");
    // Away from the origin, so the match after the tick shows a real move.
    eyes.GetTransform().SetPosition({0, 1.7f, 0});
    eyes.AddComponent<engine::render::VirtualCamera>();

    game::MainCameraPresenter presenter(
        std::shared_ptr<game::MainCameraView>(view.shared_from_this(), &view));
    presenter.FinishTick();
    EXPECT_EQ(main.GetTransform().GetPosition(), engine::Vector3(0, 1.7f, 0));

    // The presenter still holds its shared pointer to the view, so a null test alone would not
    // reveal that the object is gone. The second tick must cope with that and do nothing.
    engine::SceneManager::Current().DestroyImmediate(main);
    presenter.FinishTick();
}

}  // namespace
