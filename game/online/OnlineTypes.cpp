#include "game/online/OnlineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/online/network/NetworkServiceData.h"

namespace game {

void RegisterOnlineTypes(engine::TypeRegistry& registry) { registry.RegisterDataAsset<NetworkServiceData>(); }

}  // namespace game
