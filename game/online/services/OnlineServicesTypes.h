#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The readable types of the online services (sign-in settings).
void RegisterOnlineServicesTypes(engine::TypeRegistry& registry);

}  // namespace game
