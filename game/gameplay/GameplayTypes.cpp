#include "game/gameplay/GameplayTypes.h"

#include "engine/assets/TypeRegistry.h"

namespace game {

void RegisterGameplayTypes(engine::TypeRegistry& registry) { static_cast<void>(registry); }

}  // namespace game
