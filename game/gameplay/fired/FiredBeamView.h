#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// The ship's beam: a line from a point riding on the ship to a point the feature moves.
class FiredBeamView : public engine::Component {
public:
    engine::Ref<engine::render::LineRenderer> beam;
    engine::Ref<engine::Transform> beamStart;
    engine::Ref<engine::Transform> beamEnd;
    engine::Ref<engine::audio::AudioSource> fire;

    engine::Transform* BeamTarget() const { return beamEnd.Get(); }
    engine::Transform* BeamStart() const { return beamStart.Get(); }
    engine::audio::AudioSource* Fire() const { return fire.Get(); }

    // Puts the line's two ends on the start and end points.
    void Sync();
    void Show();
    void Hide();

    ENGINE_FIELDS(FiredBeamView, beam, beamStart, beamEnd, fire)
};

}  // namespace game
