#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine::render {

class Camera : public Component {
public:
    // Width over height; starts as the screen's when the camera is made.
    float aspect = 16.0f / 9.0f;
    // Vertical, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool renderShadows = true;

    Camera();

    // The first enabled camera tagged "MainCamera" in hierarchy order of the loaded scenes.
    static Camera* Main();

    float GetAspect() const { return aspect; }
    void SetAspect(float value) { aspect = value; }
    // Back to the screen's current aspect.
    void ResetAspect();
    float GetFieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float value) { fieldOfView = value; }

    ENGINE_FIELDS(Camera, aspect, fieldOfView, nearClipPlane, farClipPlane, renderShadows)
};

}  // namespace engine::render
