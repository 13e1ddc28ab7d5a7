#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The developers' tools: built only with BUILD_DEBUG_TOOLS.
void RegisterDebugTypes(engine::TypeRegistry& registry);

}  // namespace game
