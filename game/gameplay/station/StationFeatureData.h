#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// Tuning of the station's sliding doors: their energy, how fast it drains while they are
// closed and comes back while they are open, and the sounds they make.
class StationFeatureData : public engine::DataAsset {
public:
    // The maximum and the starting energy.
    float defaultEnergy = 100.0f;
    // Energy gained per second while open.
    float chargeRate = 20.0f;
    // Energy lost per second while closed.
    float dischargeRate = 10.0f;
    // The doors close only while the energy is above it.
    float minReasonableEnergy = 10.0f;
    engine::AssetRef<Reaction> doorCloseReaction;
    engine::AssetRef<Reaction> doorOpenReaction;

    ENGINE_FIELDS(StationFeatureData, defaultEnergy, chargeRate, dischargeRate, minReasonableEnergy,
                  doorCloseReaction, doorOpenReaction)
};

}  // namespace game
