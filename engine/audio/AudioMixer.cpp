/*
 * Keeps the current values of a mixer's parameters apart from the starting values in its parameter
 * list. The two lists are matched by position, so a name is first turned into an index, which then
 * picks the value. Reading the fields resets the current values; setting or clearing one first
 * brings both lists to the same length.
 */
#include "engine/audio/AudioMixer.h"

namespace engine::audio {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name,
                                               std::vector<AudioMixerParameter> parameters) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->SetName(std::move(name));
    mixer->exposedParameters = std::move(parameters);
    assets::CheckFieldsInCode(*mixer, "AudioMixer '" + mixer->GetName() + "'");
    return mixer;
}

void AudioMixer::OnFieldsRead(FieldProblems& problems) {
    for (size_t i = 0; i < exposedParameters.size(); ++i) {
        const std::string path = "exposedParameters[" + std::to_string(i) + "].name";
        const std::string& name = exposedParameters[i].name;
        if (name.empty()) problems.Add(path, "a parameter needs a name");
        // Looks only at earlier entries, so for the names A, B, A just index 2 is reported.
        for (size_t j = 0; j < i; ++j)
            if (!name.empty() && exposedParameters[j].name == name) {
                problems.Add(path, "'" + name + "' is exposed twice");
                break;
            }
    }
    // Emptied first because EnsureValues fills in missing entries only and would keep the values
    // from before the read.
    _values.clear();
    EnsureValues();
}

void AudioMixer::EnsureValues() {
    // A mixer whose list was edited in code starts the new parameters at their values.
    while (_values.size() < exposedParameters.size())
        _values.push_back(exposedParameters[_values.size()].value);
    // Drops surplus values after the list got shorter.
    _values.resize(exposedParameters.size());
}

int32_t AudioMixer::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < exposedParameters.size(); ++i)
        if (exposedParameters[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const int32_t i = IndexOf(name);
    if (i < 0) return false;
    const auto index = static_cast<size_t>(i);
    // A parameter added in code since the last EnsureValues has no current value yet, so its
    // starting value is given.
    value = index < _values.size() ? _values[index] : exposedParameters[index].value;
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const int32_t i = IndexOf(name);
    if (i < 0) return false;
    EnsureValues();
    _values[static_cast<size_t>(i)] = value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const int32_t i = IndexOf(name);
    if (i < 0) return false;
    EnsureValues();
    _values[static_cast<size_t>(i)] = exposedParameters[static_cast<size_t>(i)].value;
    return true;
}

}  // namespace engine::audio
