#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes the movement tuning asset readable from data files. Called from
// game::RegisterGameTypes, the one registration point.
void RegisterCharacterMotorTypes(engine::TypeRegistry& registry);

}  // namespace game
