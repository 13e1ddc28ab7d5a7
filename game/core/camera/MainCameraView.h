#pragma once

#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The camera that renders the game and the brain that moves it to the live virtual camera.
class MainCameraView : public engine::Component {
public:
    engine::Ref<engine::render::Camera> cam;
    engine::Ref<engine::render::CameraBrain> brain;

    engine::render::Camera* Camera() const { return cam.Get(); }
    engine::render::CameraBrain* Brain() const { return brain.Get(); }

    ENGINE_FIELDS(MainCameraView, cam, brain)
};

}  // namespace game
