/*
 * Registers the navigation components with a type registry in a single call, the obstacle as well
 * as surface and seeker.
 */
#include "engine/nav/NavRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Seeker.h"

namespace engine::nav {

void RegisterNavTypes(TypeRegistry& registry) {
    registry.RegisterComponent<NavMeshSurface>();
    registry.RegisterComponent<Seeker>();
    registry.RegisterComponent<NavMeshObstacle>();
}

}  // namespace engine::nav
