/*
 * Registers AdvertsSdkData with the type registry as a data asset type.
 */
#include "engine/sdk/SdkTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/sdk/AdvertsSdkData.h"

namespace engine::sdk {

void RegisterSdkTypes(TypeRegistry& registry) { registry.RegisterDataAsset<AdvertsSdkData>(); }

}  // namespace engine::sdk
