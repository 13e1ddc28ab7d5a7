#include "game/online/OnlineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/online/menu/MainMenuLifetimeScope.h"
#include "game/online/menu/MenuViews.h"

namespace game {

void RegisterOnlineTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<MainMenuLifetimeScope>();
    registry.RegisterComponent<MainMenuView>();
    registry.RegisterComponent<ModalDialogueView>();
    registry.RegisterComponent<ProgressView>();
}

}  // namespace game
