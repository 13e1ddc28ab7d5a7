/*
 * Copies the shadows state to the camera on Start and on each change event, from construction
 * until Dispose. The settings service is required, but without a camera the handler does nothing.
 */
#include "game/core/settings/GameSettingsService.h"

namespace game {

GameSettingsService::GameSettingsService(std::shared_ptr<SettingsService> settings,
                                         std::shared_ptr<MainCameraView> camera)
    : _settings(std::move(settings)) {
    if (camera) _cameraData = engine::Ref<engine::render::Camera>(camera->Camera());
    _shadowsChanged =
        _settings->OnShadowsStateChangedEvent.Connect(this, &GameSettingsService::OnShadowsChanged);
}

void GameSettingsService::OnShadowsChanged() {
    if (engine::render::Camera* camera = _cameraData.Get())
        camera->renderShadows = _settings->GetShadowsState();
}

}  // namespace game
