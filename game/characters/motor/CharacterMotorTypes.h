#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes the movement tuning asset readable from data files. Called from
// RegisterCharactersTypes, the subsystem's registration.
void RegisterCharacterMotorTypes(engine::TypeRegistry& registry);

}  // namespace game
