#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// How fast the local player's tank empties outside oxygenated zones and refills while charging.
class OxygenSystemData : public engine::DataAsset {
public:
    float oxygenUsingRatePerSecond = 0.8f;
    float oxygenChargingRatePerSecond = 30.0f;
    float oxygenDamageRatePerSecond = 20.0f;

    float OxygenUsingRatePerSecond() const { return oxygenUsingRatePerSecond; }
    float OxygenChargingRatePerSecond() const { return oxygenChargingRatePerSecond; }
    float OxygenDamageRatePerSecond() const { return oxygenDamageRatePerSecond; }

    ENGINE_FIELDS(OxygenSystemData, oxygenUsingRatePerSecond, oxygenChargingRatePerSecond,
                  oxygenDamageRatePerSecond)
};

}  // namespace game
