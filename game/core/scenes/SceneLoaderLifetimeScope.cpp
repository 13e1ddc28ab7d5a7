/*
 * Puts the loading screen's view, if one is assigned, and its presenter into the container from
 * which SceneService resolves the presenter.
 */
#include "game/core/scenes/SceneLoaderLifetimeScope.h"

#include "engine/di/ContainerBuilder.h"
#include "game/core/scenes/SceneLoaderPresenter.h"

namespace game {

void SceneLoaderLifetimeScope::Configure(engine::di::ContainerBuilder& builder) {
    if (SceneLoaderView* view = sceneLoaderView.Get()) builder.RegisterComponent<SceneLoaderView>(*view);
    builder.Register<SceneLoaderPresenter>(engine::di::Lifetime::Scoped);
}

}  // namespace game
