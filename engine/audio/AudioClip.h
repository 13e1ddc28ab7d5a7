#pragma once

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/core/Fields.h"

namespace engine::audio {

// A sound. There is no sample data: what matters headless is how long it plays, so that a
// source is busy for that long. Named after its address, like a sound file.
class AudioClip : public DataAsset {
public:
    // Seconds at pitch 1.
    float length = 0.0f;

    ENGINE_FIELDS(AudioClip, length)

    // A clip made in code (tests, generated sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, float length);

    float GetLength() const { return length; }

    void OnFieldsRead(FieldProblems& problems) const;
};

}  // namespace engine::audio
