/*
 * Registers the movement tuning as a data asset and the ladder and two moving platforms as
 * components, all in the registry passed in, which is the only thing this code changes.
 */
#include "game/characters/motor/CharacterMotorTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/KLadder.h"
#include "game/characters/motor/KParametrizedMovingPlatform.h"
#include "game/characters/motor/KPlayableMovingPlatform.h"

namespace game {

void RegisterCharacterMotorTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<CharacterControllerData>();
    registry.RegisterComponent<KLadder>();
    registry.RegisterComponent<KParametrizedMovingPlatform>();
    registry.RegisterComponent<KPlayableMovingPlatform>();
}

}  // namespace game
