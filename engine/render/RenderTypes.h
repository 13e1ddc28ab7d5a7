#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::render {

// Makes the render components nameable in scene and template files.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine::render
