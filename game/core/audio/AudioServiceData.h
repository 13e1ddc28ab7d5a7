#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Fields.h"
#include "game/core/audio/SoundSettings.h"

namespace game {

// The mixer the game mutes while paused, and the source settings of each sound type (one for
// Default3D, which serves every type without its own).
class AudioServiceData : public engine::DataAsset {
public:
    engine::AssetRef<engine::audio::AudioMixer> mixer;
    std::vector<engine::AssetRef<SoundSettings>> types;

    const engine::AssetRef<engine::audio::AudioMixer>& Mixer() const { return mixer; }
    const std::vector<engine::AssetRef<SoundSettings>>& Types() const { return types; }

    ENGINE_FIELDS(AudioServiceData, mixer, types)
};

}  // namespace game
