/*
 * Scales the current resolution by the data's multiplier and hands the resulting aspect ratio to
 * cameras. RefreshCameras does nothing until InitializeResolution has succeeded.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/render/Camera.h"
#include "game/core/services/DisplayServiceData.h"

namespace game {

// Lowers the rendering resolution once at start-up, to a fixed fraction of the screen.
class DisplayService {
public:
    using Inject = engine::di::Inject<DisplayServiceData>;

    // Both sides must be larger than this: at 340 the resolution is left alone, at 341 it is
    // scaled.
    static constexpr int32_t MinValidResolution = 340;

    explicit DisplayService(std::shared_ptr<DisplayServiceData> data);

    void InitializeResolution();
    void RefreshCameras(const std::vector<engine::render::Camera*>& cameras) const;

    bool IsInitialized() const { return _initialized; }
    float AspectRatio() const { return _aspectRatio; }

    // Raised after the aspect ratio is stored, so a listener can refresh cameras at once.
    engine::Event<> OnResolutionChanged;

private:
    std::shared_ptr<DisplayServiceData> _data;
    float _aspectRatio = 0.0f;
    bool _initialized = false;
};

}  // namespace game
