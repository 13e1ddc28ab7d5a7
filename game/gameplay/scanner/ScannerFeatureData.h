#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// The sonar wave's tuning.
class ScannerFeatureData : public engine::DataAsset {
public:
    // Only the layers scannable units are on: the search keeps the first colliders it finds,
    // so walls on these layers would crowd the units out.
    engine::physics::LayerMask scanLayers = 0;
    // The wave effect, taken from the pool for each scan.
    engine::TemplateRef<engine::render::ParticleSystem> template_;
    engine::AssetRef<Reaction> scanReaction;
    // Seconds the wave plays.
    float waveDuration = 2.0f;
    // The wave's diameter; the scan reaches half of it.
    float waveSize = 100.0f;
    // Seconds each reached unit stays outlined.
    float selectionDuration = 10.0f;

    // Written out rather than through ENGINE_FIELDS: the wave's field is "template" in files,
    // a keyword in C++.
    ENGINE_FIELDS_OWNER(ScannerFeatureData)
    template <class Visitor, class Self>
    static void VisitFields(Visitor& visitor, Self& self) {
        visitor("scanLayers", self.scanLayers);
        visitor("template", self.template_);
        visitor("scanReaction", self.scanReaction);
        visitor("waveDuration", self.waveDuration);
        visitor("waveSize", self.waveSize);
        visitor("selectionDuration", self.selectionDuration);
    }
};

}  // namespace game
