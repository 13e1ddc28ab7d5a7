#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes the components and data assets of this subsystem, and of the engine modules it
// builds on, readable from scenes and assets.
void RegisterCoreTypes(engine::TypeRegistry& registry);

}  // namespace game
