/*
 * Brings the clock to a known state as soon as the presenter is created, and on the way out hands
 * the scene's scope to the scene service before asking it for the next scene.
 */
#include "game/gameplay/scope/GameplayPresenter.h"

#include "game/gameplay/scope/GameplayLifetimeScope.h"

namespace game {

GameplayPresenter::GameplayPresenter(std::shared_ptr<GameplayLifetimeScope> scope,
                                     std::shared_ptr<SceneService> sceneService,
                                     std::shared_ptr<TimeScaleService> timeScaleService)
    : _scope(scope.get()),
      _sceneService(std::move(sceneService)),
      _timeScaleService(std::move(timeScaleService)) {
    _timeScaleService->SetSkipScale(false);
    _timeScaleService->Play();
}

void GameplayPresenter::Restart() {
    OnRestartEvent.Raise();
    // Has to precede the load, whose loading screen goes under this scope.
    _sceneService->SetLifeTimeScope(_scope.Get());
    _sceneService->LoadGame();
}

void GameplayPresenter::Quit() {
    _timeScaleService->Play();
    _sceneService->SetLifeTimeScope(_scope.Get());
    _sceneService->LoadMenu();
}

}  // namespace game
