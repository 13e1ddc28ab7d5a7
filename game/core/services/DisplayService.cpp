#include "game/core/services/DisplayService.h"

#include "engine/math/Math.h"
#include "engine/render/Screen.h"

namespace game {

DisplayService::DisplayService(std::shared_ptr<DisplayServiceData> data) : _data(std::move(data)) {}

void DisplayService::InitializeResolution() {
    using engine::render::Screen;
    const auto current = Screen::CurrentResolution();
    const int32_t width = current.width;
    const int32_t height = current.height;
    if (width <= MinValidResolution || height <= MinValidResolution) return;

    // Computed in float like the rest of the game, so 0.9 x 1080 lands on 972, not 973. The
    // conversion saturates: a multiplier above 1 on a huge screen gives a float past the int
    // range, whose plain conversion is undefined.
    const float multiplier = _data->ResolutionMultiplier();
    const int32_t newWidth = engine::Mathf::CeilToInt(multiplier * static_cast<float>(width));
    const int32_t newHeight = engine::Mathf::CeilToInt(multiplier * static_cast<float>(height));
    _aspectRatio = static_cast<float>(newWidth) / static_cast<float>(newHeight);
    _initialized = true;
    Screen::SetResolution(newWidth, newHeight, true);
    OnResolutionChanged.Raise();
}

void DisplayService::RefreshCameras(const std::vector<engine::render::Camera*>& cameras) const {
    if (!_initialized) return;
    for (auto* camera : cameras)
        if (camera) camera->aspect = _aspectRatio;
}

}  // namespace game
