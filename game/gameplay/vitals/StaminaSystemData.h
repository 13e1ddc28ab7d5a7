#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// How fast sprinting spends stamina, how the load adds to it, and how fast it comes back.
class StaminaSystemData : public engine::DataAsset {
public:
    float staminaUsingPerSecond = 10.0f;
    float staminaChargingRatePerSecond = 20.0f;
    float staminaUsingMultiplierByWeight = 100.0f;

    float StaminaUsingRatePerSecond() const { return staminaUsingPerSecond; }
    float StaminaChargingRatePerSecond() const { return staminaChargingRatePerSecond; }
    float StaminaUsingMultiplierByWeight() const { return staminaUsingMultiplierByWeight; }

    ENGINE_FIELDS(StaminaSystemData, staminaUsingPerSecond, staminaChargingRatePerSecond,
                  staminaUsingMultiplierByWeight)
};

}  // namespace game
