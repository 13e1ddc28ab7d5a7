/*
 * Makes the pool component known to the type registry it is given.
 */
#include "engine/pool/PoolTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/pool/PoolSystem.h"

namespace engine::pool {

void RegisterPoolTypes(TypeRegistry& registry) { registry.RegisterComponent<PoolSystem>(); }

}  // namespace engine::pool
