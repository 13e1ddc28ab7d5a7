#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/units/UnitData.h"

namespace game {

// How fast sprinting uses stamina and resting brings it back.
class StaminaSystemData : public engine::DataAsset {
public:
    float staminaUsingPerSecond = 10.0f;
    float staminaChargingRatePerSecond = 20.0f;
    // The carried weight at which the load doubles the use.
    float staminaUsingMultiplierByWeight = 100.0f;

    float StaminaUsingRatePerSecond() const { return staminaUsingPerSecond; }
    float StaminaChargingRatePerSecond() const { return staminaChargingRatePerSecond; }
    float StaminaUsingMultiplierByWeight() const { return staminaUsingMultiplierByWeight; }

    ENGINE_FIELDS(StaminaSystemData, staminaUsingPerSecond, staminaChargingRatePerSecond,
                  staminaUsingMultiplierByWeight)
};

// Breathing from the tank outside oxygenated zones, refilling at a charger, suffocating.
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

// The energy use and charge of one item kind (none: the default entry).
struct EnergyRates {
    engine::AssetRef<UnitData> unitData;
    float usingRate = 0.0f;
    float chargingRate = 0.0f;

    ENGINE_FIELDS(EnergyRates, unitData, usingRate, chargingRate)
};

class EnergySystemData : public engine::DataAsset {
public:
    EnergySystemData() {
        defaultRates.usingRate = 2.0f;
        defaultRates.chargingRate = 50.0f;
    }

    EnergyRates defaultRates;
    // Per item kind; a kind listed twice keeps its first entry.
    std::vector<EnergyRates> rates;

    const EnergyRates& DefaultRates() const { return defaultRates; }
    const std::vector<EnergyRates>& Rates() const { return rates; }

    ENGINE_FIELDS(EnergySystemData, defaultRates, rates)
};

}  // namespace game
