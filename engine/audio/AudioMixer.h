#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/core/Fields.h"

namespace engine::audio {

// A value of the mixer that code may read and set by name (a group's volume in decibels).
struct AudioMixerParameter {
    std::string name;
    // What the parameter holds until code sets it, and again after ClearFloat.
    float value = 0.0f;

    ENGINE_FIELDS(AudioMixerParameter, name, value)
};

// Where sources' sound is mixed. Its exposed parameters are state of the running game: the
// asset is loaded once per application, so setting one changes it for everything that refers
// to the mixer, and another application keeps its own.
class AudioMixer : public DataAsset {
public:
    std::vector<AudioMixerParameter> exposedParameters;

    ENGINE_FIELDS(AudioMixer, exposedParameters)

    static std::shared_ptr<AudioMixer> Create(std::string name, std::vector<AudioMixerParameter> parameters);

    // False, leaving `value` alone, when no parameter has that name.
    bool GetFloat(std::string_view name, float& value) const;
    // False, changing nothing, when no parameter has that name.
    bool SetFloat(std::string_view name, float value);
    // Back to the parameter's starting value; false when there is no such parameter.
    bool ClearFloat(std::string_view name);

    void OnFieldsRead(FieldProblems& problems);

private:
    int32_t IndexOf(std::string_view name) const;
    void EnsureValues();

    // Current values, one per exposed parameter.
    std::vector<float> _values;
};

}  // namespace engine::audio
