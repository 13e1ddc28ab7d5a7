#include "engine/sdk/SdkTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/sdk/AdvertsSdkData.h"
#include "engine/sdk/AnalyticsSdkData.h"
#include "engine/sdk/ReviewSdkData.h"

namespace engine::sdk {

void RegisterSdkTypes(TypeRegistry& registry) {
    registry.RegisterDataAsset<AdvertsSdkData>();
    registry.RegisterDataAsset<AnalyticsSdkData>();
    registry.RegisterDataAsset<ReviewSdkData>();
}

}  // namespace engine::sdk
