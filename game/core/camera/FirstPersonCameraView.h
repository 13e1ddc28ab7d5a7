/*
 * Holds a scene reference to a virtual camera and resolves it on each call, so the result must be
 * tested for null.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The first-person virtual camera.
class FirstPersonCameraView : public engine::Component {
public:
    engine::Ref<engine::render::VirtualCamera> cam;

    engine::render::VirtualCamera* VirtualCamera() const { return cam.Get(); }

    ENGINE_FIELDS(FirstPersonCameraView, cam)
};

}  // namespace game
