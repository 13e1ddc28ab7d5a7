#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/gameplay/fired/FiredBeamView.h"

namespace game {

// The ship that comes for a fired crew, its beam and its sound.
class FiredView : public engine::Component {
public:
    engine::Ref<FiredBeamView> beamView;
    // Its object is shown only while the ship flies.
    engine::Ref<engine::Transform> spaceShip;
    engine::Ref<engine::audio::AudioSource> shipSound;

    FiredBeamView* BeamView() const { return beamView.Get(); }
    engine::Transform* SpaceShip() const { return spaceShip.Get(); }
    engine::audio::AudioSource* ShipSound() const { return shipSound.Get(); }

    ENGINE_FIELDS(FiredView, beamView, spaceShip, shipSound)
};

}  // namespace game
