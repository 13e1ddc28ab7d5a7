/*
 * Pairs a free-look camera with a transform through two separate references. Each getter resolves
 * its own on every call, so one may be null while the other is still present.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// The spectator's free-look camera and the transform it follows.
class SpectatorCameraView : public engine::Component {
public:
    engine::Ref<engine::render::FreeLookCamera> cam;
    engine::Ref<engine::Transform> target;

    engine::render::FreeLookCamera* FreeLookCamera() const { return cam.Get(); }
    engine::Transform* Target() const { return target.Get(); }

    ENGINE_FIELDS(SpectatorCameraView, cam, target)
};

}  // namespace game
