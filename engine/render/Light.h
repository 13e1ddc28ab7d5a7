#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::render {

enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

// A light source. It lights the scene while it is active and enabled (SetEnabled switches
// it); nothing is rendered, so colour, intensity, range and shadows are state for the game to
// set and for tests to read.
class Light : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    // Metres, for point and spot lights.
    float range = 10.0f;
    LightShadows shadows = LightShadows::None;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    float GetIntensity() const { return intensity; }
    // Negative intensities are taken as 0.
    void SetIntensity(float value) { intensity = value < 0.0f ? 0.0f : value; }
    LightShadows GetShadows() const { return shadows; }
    void SetShadows(LightShadows value) { shadows = value; }

    // Switched on: active and enabled, whatever its intensity.
    bool IsShining() const { return IsActiveAndEnabled(); }
    // Switched on and of a positive intensity.
    bool IsLighting() const { return IsShining() && intensity > 0.0f; }

    ENGINE_FIELDS(Light, color, intensity, range, shadows)
};

}  // namespace engine::render
