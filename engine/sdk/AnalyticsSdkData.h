#pragma once

#include <cstdint>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace engine::sdk {

// What the analytics stand-in answers, read from "data/sdk/AnalyticsSdk" when it exists (tests
// give their own). The defaults: the dependency check passes at once.
class AnalyticsSdkData : public DataAsset {
public:
    // The status the dependency check completes with (see DependencyStatus: 0 available, any
    // other value one of the unavailable kinds).
    int32_t dependencyStatus = 0;
    // Real seconds the check takes on its worker thread before it completes.
    float checkSeconds = 0.0f;

    ENGINE_FIELDS(AnalyticsSdkData, dependencyStatus, checkSeconds)
};

}  // namespace engine::sdk
