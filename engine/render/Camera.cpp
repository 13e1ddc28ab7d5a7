/*
 * Gives a camera its starting aspect from the screen and finds the main camera by tag, on each
 * call anew.
 */
#include "engine/render/Camera.h"

#include "engine/core/Application.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::render {

namespace {

// Asset readers may construct components with no application around; 16:9 serves then.
float ScreenAspect() {
    if (!Application::Current()) return 16.0f / 9.0f;
    const int32_t height = Screen::Height();
    // A 1920 by 1080 screen gives about 1.78; a height of zero takes the fallback instead of
    // dividing by it.
    return height > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(height) : 16.0f / 9.0f;
}

}  // namespace

Camera::Camera() : aspect(ScreenAspect()) {}

void Camera::ResetAspect() { aspect = ScreenAspect(); }

Camera* Camera::Main() {
    for (Camera* camera : FindObjectsOfType<Camera>())
        if (camera->IsEnabled() && camera->GetGameObject().CompareTag("MainCamera")) return camera;
    return nullptr;
}

}  // namespace engine::render
