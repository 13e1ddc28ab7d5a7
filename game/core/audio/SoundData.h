#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "game/core/utils/MinMax.h"

namespace game {

// One sound the game can play, with the ranges its volume and pitch are drawn from.
class SoundData : public engine::DataAsset {
public:
    engine::AssetRef<engine::audio::AudioClip> clip;
    MinMaxFloat volume{1.0f, 1.0f};
    MinMaxFloat pitch{1.0f, 1.0f};

    const engine::AssetRef<engine::audio::AudioClip>& Clip() const { return clip; }
    // A fresh draw from its range on every read.
    float Volume() const { return volume.Rand(); }
    float Pitch() const { return pitch.Rand(); }

    ENGINE_FIELDS(SoundData, clip, volume, pitch)
};

}  // namespace game
