/*
 * Registers the four collider component types with the type registry, so they must be registered
 * before files naming them are read.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Colliders.h"

namespace engine::physics {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.RegisterComponent<BoxCollider>();
    registry.RegisterComponent<SphereCollider>();
    registry.RegisterComponent<CapsuleCollider>();
    registry.RegisterComponent<MeshCollider>();
}

}  // namespace engine::physics
