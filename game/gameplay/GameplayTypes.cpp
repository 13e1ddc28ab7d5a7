#include "game/gameplay/GameplayTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/gameplay/scope/GameplayLifetimeData.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"

namespace game {

void RegisterGameplayTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<GameplayLifetimeScope>();
    registry.RegisterDataAsset<GameplayLifetimeData>();
}

}  // namespace game
