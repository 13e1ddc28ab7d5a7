#pragma once

#include "engine/core/Fields.h"
#include "engine/di/LifetimeScope.h"

namespace game {

// The menu scene's scope, a child of the root scope: the screens found in the scene, their
// presenters, and the main screen's entry point.
class MainMenuLifetimeScope : public engine::di::LifetimeScope {
public:
    ENGINE_FIELDS_DERIVED(MainMenuLifetimeScope, engine::di::LifetimeScope)

protected:
    void Configure(engine::di::ContainerBuilder& builder) override;
};

}  // namespace game
