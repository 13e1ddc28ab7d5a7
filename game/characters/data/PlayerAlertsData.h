#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// Timing of the HUD's refill offers, in seconds, and the alarm they sound.
class PlayerAlertsData : public engine::DataAsset {
public:
    // How long an offer stays on screen.
    float actionTime = 10.0f;
    // After an offer's end, before the next offer of the same kind may appear.
    float oxygenChargeCooldown = 20.0f;
    float energyChargeCooldown = 30.0f;
    // Played when an offer is shown; none plays nothing.
    engine::AssetRef<Reaction> alarmReaction;

    float ActionTime() const { return actionTime; }
    float OxygenChargeCooldown() const { return oxygenChargeCooldown; }
    float EnergyChargeCooldown() const { return energyChargeCooldown; }
    const Reaction* AlarmReaction() const { return alarmReaction.Get(); }

    ENGINE_FIELDS(PlayerAlertsData, actionTime, oxygenChargeCooldown, energyChargeCooldown, alarmReaction)
};

}  // namespace game
