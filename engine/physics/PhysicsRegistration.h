#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::physics {

// Makes the colliders nameable in scene and template files.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine::physics
