/*
 * Sets the external scope before calling LoadMenu, because LoadMenu reads it at once to parent the
 * loading screen.
 */
#include "game/core/scope/BootstrapperEntryPoint.h"

namespace game {

BootstrapperEntryPoint::BootstrapperEntryPoint(std::shared_ptr<BootstrapperLifetimeScope> scope,
                                               std::shared_ptr<SceneService> sceneService)
    : _scope(scope.get()), _sceneService(std::move(sceneService)) {}

void BootstrapperEntryPoint::Start() {
    _sceneService->SetLifeTimeScope(_scope.Get());
    _sceneService->LoadMenu();
}

}  // namespace game
