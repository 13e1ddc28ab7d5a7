/*
 * Declares the SDK type registration, needing only a forward-declared TypeRegistry.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::sdk {

void RegisterSdkTypes(TypeRegistry& registry);

}  // namespace engine::sdk
