#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace engine::sdk {

// What the advertising stand-in answers, read from "data/sdk/AdvertsSdk" when it exists (tests
// and scripts give their own). The defaults: no advert is ever ready, consent is undefined.
class AdvertsSdkData : public DataAsset {
public:
    // The consent status the SDK reports after its start-up and after a consent flow
    // (0 undefined, 1 accepted, 2 denied).
    int32_t consentStatus = 0;
    bool interstitialReady = false;
    bool rewardedReady = false;
    // Whether a rewarded advert reports its reward as earned before it closes.
    bool rewardEarned = true;
    // A show request fails to show (on the next frame) instead of opening.
    bool failToShow = false;
    // Real seconds an advert stays open.
    float showSeconds = 1.0f;
    // The impression each shown advert reports: price accuracy (0 floor, 1 bid, 2 undisclosed),
    // serving network, ad unit and revenue.
    int32_t priceAccuracy = 1;
    std::string networkName = "StandIn";
    std::string interstitialUnit = "interstitial-unit";
    std::string rewardedUnit = "rewarded-unit";
    double revenue = 0.01;

    ENGINE_FIELDS(AdvertsSdkData, consentStatus, interstitialReady, rewardedReady, rewardEarned, failToShow,
                  showSeconds, priceAccuracy, networkName, interstitialUnit, rewardedUnit, revenue)
};

}  // namespace engine::sdk
