#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// Timing of the HUD's refill offers, in seconds.
class PlayerAlertsData : public engine::DataAsset {
public:
    // How long an offer stays on screen.
    float actionTime = 10.0f;
    // After an offer's end, before the next offer of the same kind may appear.
    float oxygenChargeCooldown = 20.0f;
    float energyChargeCooldown = 30.0f;

    float ActionTime() const { return actionTime; }
    float OxygenChargeCooldown() const { return oxygenChargeCooldown; }
    float EnergyChargeCooldown() const { return energyChargeCooldown; }

    ENGINE_FIELDS(PlayerAlertsData, actionTime, oxygenChargeCooldown, energyChargeCooldown)
};

}  // namespace game
