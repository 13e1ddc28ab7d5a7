/*
 * Makes the sign-in settings asset known to the type registry the caller passes in.
 */
#include "game/online/services/OnlineServicesTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/online/services/AuthServiceData.h"

namespace game {

void RegisterOnlineServicesTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<AuthServiceData>();
}

}  // namespace game
