#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::nav {

// Makes the navmesh surface and the seeker nameable in scene and template files.
void RegisterNavTypes(TypeRegistry& registry);

}  // namespace engine::nav
