#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/render/Camera.h"
#include "engine/scene/Ref.h"
#include "game/core/camera/MainCameraView.h"
#include "game/core/settings/SettingsService.h"

namespace game {

// Applies the shadows setting to the game scene's main camera, from the start and on every
// change. Only game scenes have one: the menu does not make it.
class GameSettingsService final : public engine::di::IStartable, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<SettingsService, MainCameraView>;

    GameSettingsService(std::shared_ptr<SettingsService> settings, std::shared_ptr<MainCameraView> camera);

    void Start() override { OnShadowsChanged(); }
    void OnShadowsChanged();
    void Dispose() override { _shadowsChanged.Reset(); }

private:
    std::shared_ptr<SettingsService> _settings;
    // The camera can go with its scene object before the scope is disposed.
    engine::Ref<engine::render::Camera> _cameraData;
    engine::Subscription _shadowsChanged;
};

}  // namespace game
