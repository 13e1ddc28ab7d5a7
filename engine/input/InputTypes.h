#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::input {

// Makes the on-screen controls nameable in scene and template files.
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace engine::input
