#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::render {

// What a camera paints before drawing: the sky, or a plain background colour.
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    // Width over height; starts as the screen's when the camera is made.
    float aspect = 16.0f / 9.0f;
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool renderShadows = true;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};

    Camera();

    // The first enabled camera tagged "MainCamera" in hierarchy order of the loaded scenes.
    static Camera* Main();

    float GetAspect() const { return aspect; }
    void SetAspect(float value) { aspect = value; }
    // Back to the screen's current aspect.
    void ResetAspect();
    float GetFieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float value) { fieldOfView = value; }
    CameraClearFlags GetClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClearFlags value) { clearFlags = value; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(const Color& value) { backgroundColor = value; }

    ENGINE_FIELDS(Camera, aspect, fieldOfView, nearClipPlane, farClipPlane, renderShadows, clearFlags,
                  backgroundColor)
};

}  // namespace engine::render
