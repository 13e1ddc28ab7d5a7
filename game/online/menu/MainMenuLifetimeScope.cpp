/*
 * Fills the menu's container. The views are looked up in the scene hierarchy, the presenters are
 * registered as one shared instance each, and the main presenter is an entry point, so its Start
 * is run for it rather than called by another class here.
 */
#include "game/online/menu/MainMenuLifetimeScope.h"

#include "engine/di/ContainerBuilder.h"
#include "game/core/settings/SettingsPresenter.h"
#include "game/core/settings/SettingsView.h"
#include "game/online/menu/MainMenuPresenter.h"
#include "game/online/menu/MenuViews.h"
#include "game/online/menu/ModalDialoguePresenter.h"

namespace game {

using engine::di::Lifetime;

void MainMenuLifetimeScope::Configure(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<MainMenuView>();
    builder.RegisterComponentInHierarchy<SettingsView>();
    builder.RegisterComponentInHierarchy<ModalDialogueView>();
    builder.RegisterComponentInHierarchy<ProgressView>();
    builder.Register<SettingsPresenter>(Lifetime::Singleton);
    builder.Register<ModalDialoguePresenter>(Lifetime::Singleton);
    builder.Register<ProgressPresenter>(Lifetime::Singleton);
    // Its constructor asks for the SettingsPresenter registered above, whose Show the Settings
    // button calls.
    builder.RegisterEntryPoint<MainMenuPresenter>(Lifetime::Singleton);
}

}  // namespace game
