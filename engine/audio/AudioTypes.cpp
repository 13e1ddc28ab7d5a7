/*
 * Registers clips and mixers as data assets but sources as components, which the registry keeps in
 * separate tables.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace engine::audio {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.RegisterDataAsset<AudioClip>();
    registry.RegisterDataAsset<AudioMixer>();
    registry.RegisterComponent<AudioSource>();
}

}  // namespace engine::audio
