#pragma once

#include "engine/core/Fields.h"
#include "engine/di/LifetimeScope.h"
#include "engine/scene/Ref.h"
#include "game/core/scenes/SceneLoaderView.h"

namespace game {

// The short-lived scope of the loading screen, made from a template for each load.
class SceneLoaderLifetimeScope : public engine::di::LifetimeScope {
public:
    engine::Ref<SceneLoaderView> sceneLoaderView;

    ENGINE_FIELDS_DERIVED(SceneLoaderLifetimeScope, engine::di::LifetimeScope, sceneLoaderView)

protected:
    void Configure(engine::di::ContainerBuilder& builder) override;
};

}  // namespace game
