#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "game/core/audio/SoundType.h"

namespace game {

// The source template sounds of one type play through: its spatial blend and the rest decide
// how they are heard.
class SoundSettings : public engine::DataAsset {
public:
    SoundType soundType = SoundType::Default3D;
    // Written "template" in files; a C++ keyword cannot name the member.
    engine::TemplateRef<engine::audio::AudioSource> sourceTemplate;

    SoundType GetSoundType() const { return soundType; }
    const engine::TemplateRef<engine::audio::AudioSource>& GetTemplate() const { return sourceTemplate; }

    // The field list by hand, for the file key "template".
    ENGINE_FIELDS_OWNER(SoundSettings)
    template <class Visitor, class Self>
    static void VisitFields(Visitor& visitor, Self& self) {
        visitor("soundType", self.soundType);
        visitor("template", self.sourceTemplate);
    }
};

}  // namespace game
