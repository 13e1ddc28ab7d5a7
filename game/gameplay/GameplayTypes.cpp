#include "game/gameplay/GameplayTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/gameplay/fired/FiredBeamView.h"
#include "game/gameplay/fired/FiredFeatureData.h"
#include "game/gameplay/fired/FiredView.h"
#include "game/gameplay/scope/GameplayLifetimeData.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"

namespace game {

void RegisterGameplayTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<FiredFeatureData>();
    registry.RegisterComponent<FiredBeamView>();
    registry.RegisterComponent<FiredView>();
    registry.RegisterComponent<GameplayLifetimeScope>();
    registry.RegisterDataAsset<GameplayLifetimeData>();
}

}  // namespace game
