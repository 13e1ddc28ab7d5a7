#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes the components and data assets of this subsystem readable from scenes and assets.
// Called from game::RegisterGameTypes, the one registration point.
void RegisterGameplayTypes(engine::TypeRegistry& registry);

}  // namespace game
