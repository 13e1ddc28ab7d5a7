/*
 * Enters the menu's scope and views and the two service data assets into the type registry.
 * Components and data assets go through separate calls, so a type added here needs the call that
 * matches its kind.
 */
#include "game/online/OnlineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/online/menu/MainMenuLifetimeScope.h"
#include "game/online/menu/MenuViews.h"
#include "game/online/network/NetworkServiceData.h"
#include "game/online/services/AuthServiceData.h"

namespace game {

void RegisterOnlineTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<MainMenuLifetimeScope>();
    registry.RegisterComponent<MainMenuView>();
    registry.RegisterComponent<ModalDialogueView>();
    registry.RegisterComponent<ProgressView>();
    registry.RegisterDataAsset<AuthServiceData>();
    registry.RegisterDataAsset<NetworkServiceData>();
}

}  // namespace game
