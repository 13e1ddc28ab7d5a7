#pragma once

#include <cstdint>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace engine::sdk {

// What the store-review stand-in answers, read from "data/sdk/ReviewSdk" when it exists (tests
// give their own). The defaults: both steps succeed on the next frame.
class ReviewSdkData : public DataAsset {
public:
    // The error code a review request completes with (see ReviewError: 0 none, which hands out
    // a review token).
    int32_t requestError = 0;
    // The error code a launch with a valid token completes with.
    int32_t launchError = 0;
    // Real seconds each step takes; it completes on the next frame at the earliest.
    float requestSeconds = 0.0f;
    float launchSeconds = 0.0f;

    ENGINE_FIELDS(ReviewSdkData, requestError, launchError, requestSeconds, launchSeconds)
};

}  // namespace engine::sdk
