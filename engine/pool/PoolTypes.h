/*
 * Declares the registration of the pool's component type.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::pool {

void RegisterPoolTypes(TypeRegistry& registry);

}  // namespace engine::pool
