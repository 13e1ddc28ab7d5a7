#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::render {

// A light's state. It shines while the component is enabled and its object active.
class Light : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    // Metres, for point and spot lights.
    float range = 10.0f;

    bool IsShining() const { return IsActiveAndEnabled(); }

    ENGINE_FIELDS(Light, color, intensity, range)
};

}  // namespace engine::render
