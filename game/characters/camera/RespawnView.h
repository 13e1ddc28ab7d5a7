#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace game {

// Marks the scene's respawn point: only its object's world position and rotation are read.
class RespawnView : public engine::Component {
public:
    engine::Vector3 GetPosition() const { return GetTransform().GetPosition(); }
    engine::Quaternion GetRotation() const { return GetTransform().GetRotation(); }

    ENGINE_FIELDS(RespawnView)
};

}  // namespace game
