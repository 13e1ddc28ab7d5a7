#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

namespace game {

// Tuning of the ship that comes for a fired crew. Distances are horizontal unless told.
class FiredFeatureData : public engine::DataAsset {
public:
    // Seconds before the ship sets off.
    float shipStartDelay = 5.0f;
    // From the aim point: the ship stops and fires.
    float shipMinDistance = 15.0f;
    // From the start point: the returning ship vanishes.
    float shipMinFinishDistance = 0.5f;
    // Below it the approach sound starts, once per approach.
    float shipSoundDistance = 20.0f;
    // Fraction of a flight covered per second.
    float shipSpeed = 0.1f;
    // Seconds between arriving and firing.
    float beamDelay = 3.0f;
    // The growing beam counts as arrived this close to the aim point (in 3D).
    float beamMinDistance = 0.1f;
    // The aim point lies this far in front of the player's camera.
    float beamOffset = 1.0f;
    // Fraction of the beam's growth covered per second.
    float beamSpeed = 1.0f;
    // Health removed per second while the beam holds.
    float beamDamageRatePerSecond = 20.0f;
    // Seconds the beam stays after the player is dead.
    float beamFinishDelay = 3.0f;
    engine::AssetRef<engine::audio::AudioClip> blastClip;
    engine::AssetRef<engine::audio::AudioClip> introClip;

    ENGINE_FIELDS(FiredFeatureData, shipStartDelay, shipMinDistance, shipMinFinishDistance, shipSoundDistance,
                  shipSpeed, beamDelay, beamMinDistance, beamOffset, beamSpeed, beamDamageRatePerSecond,
                  beamFinishDelay, blastClip, introClip)
};

}  // namespace game
