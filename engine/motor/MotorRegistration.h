#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::motor {

// Makes the character motor and the platform mover nameable in scene and template files.
void RegisterMotorTypes(TypeRegistry& registry);

}  // namespace engine::motor
