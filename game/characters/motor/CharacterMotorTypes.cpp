#include "game/characters/motor/CharacterMotorTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/motor/CharacterControllerData.h"

namespace game {

void RegisterCharacterMotorTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<CharacterControllerData>();
}

}  // namespace game
