#include "game/core/services/DisplayService.h"

#include <cmath>

#include "engine/render/Screen.h"

namespace game {

DisplayService::DisplayService(std::shared_ptr<DisplayServiceData> data) : _data(std::move(data)) {}

void DisplayService::InitializeResolution() {
    using engine::render::Screen;
    const auto current = Screen::CurrentResolution();
    const int32_t width = current.width;
    const int32_t height = current.height;
    if (width <= MinValidResolution || height <= MinValidResolution) return;

    // Computed in float like the rest of the game, so 0.9 x 1080 lands on 972, not 973.
    const float multiplier = _data->ResolutionMultiplier();
    const auto newWidth = static_cast<int32_t>(std::ceil(multiplier * static_cast<float>(width)));
    const auto newHeight = static_cast<int32_t>(std::ceil(multiplier * static_cast<float>(height)));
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
