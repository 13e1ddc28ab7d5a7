#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The readable types of the online subsystem.
void RegisterOnlineTypes(engine::TypeRegistry& registry);

}  // namespace game
