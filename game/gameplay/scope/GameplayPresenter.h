#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "engine/scene/Ref.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/services/TimeScaleService.h"

namespace game {

class GameplayLifetimeScope;

// The game scene's way out: restart reloads the scene (a defeat), quit goes back to the menu.
// Both put the next loading screen under this scene's scope.
class GameplayPresenter {
public:
    using Inject = engine::di::Inject<GameplayLifetimeScope, SceneService, TimeScaleService>;

    // The game scene always starts at normal speed, with pausing allowed.
    GameplayPresenter(std::shared_ptr<GameplayLifetimeScope> scope,
                      std::shared_ptr<SceneService> sceneService,
                      std::shared_ptr<TimeScaleService> timeScaleService);

    // Raised before the new load starts, so that a save on it records the state being left.
    void Restart();
    // Time runs again before the menu loads: the menu must not start paused.
    void Quit();

    engine::Event<> OnRestartEvent;

private:
    // Weak: the scope owns the container that owns this presenter.
    engine::Ref<GameplayLifetimeScope> _scope;
    std::shared_ptr<SceneService> _sceneService;
    std::shared_ptr<TimeScaleService> _timeScaleService;
};

}  // namespace game
