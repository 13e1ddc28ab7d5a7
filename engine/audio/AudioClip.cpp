/*
 * Makes named clips in code and reports a length that no clip can have.
 */
#include "engine/audio/AudioClip.h"

namespace engine::audio {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->SetName(std::move(name));
    clip->length = length;
    assets::CheckFieldsInCode(*clip, "AudioClip '" + clip->GetName() + "'");
    return clip;
}

void AudioClip::OnFieldsRead(FieldProblems& problems) const {
    // Written as a negation so that NaN, which fails every comparison, is reported too.
    if (!(length >= 0.0f)) problems.Add("length", "a clip's length is 0 or more seconds");
}

}  // namespace engine::audio
