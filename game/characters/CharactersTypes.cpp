#include "game/characters/CharactersTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/input/OnScreenButtonExtra.h"
#include "game/characters/input/UIPropagateOverTouch.h"

namespace game {

void RegisterCharactersTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<OnScreenButtonExtra>();
    registry.RegisterComponent<UIPropagateOverTouch>();
}

}  // namespace game
