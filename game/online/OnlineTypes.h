#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes the components and data assets of the menu and the online session readable.
// Called from game::RegisterGameTypes, the one registration point.
void RegisterOnlineTypes(engine::TypeRegistry& registry);

}  // namespace game
