#pragma once

#include <memory>

#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"

namespace game {

class BootstrapperEntryPoint : public engine::di::IStartable {
public:
    using Inject = engine::di::Inject<BootstrapperLifetimeScope, SceneService>;

    BootstrapperEntryPoint(std::shared_ptr<BootstrapperLifetimeScope> scope,
                           std::shared_ptr<SceneService> sceneService);

    // Loads the menu, with this scope as the loading screen's parent, unless it is active already.
    void Start() override;

private:
    engine::Ref<BootstrapperLifetimeScope> _scope;
    std::shared_ptr<SceneService> _sceneService;
};

}  // namespace game
