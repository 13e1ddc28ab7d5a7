#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes the characters subsystem's components nameable in scene and template files.
void RegisterCharactersTypes(engine::TypeRegistry& registry);

}  // namespace game
