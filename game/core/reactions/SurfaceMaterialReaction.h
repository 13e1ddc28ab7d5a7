#pragma once

#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/core/reactions/Reaction.h"
#include "game/core/reactions/SurfaceMaterial.h"

namespace game {

// One entry of the surface table: the reaction of an initiator touching a receiver named by
// its material, its tag or its layer (whichever of them the entry fills in).
class SurfaceMaterialReaction : public engine::DataAsset {
public:
    SurfaceMaterial initiatorMaterial = SurfaceMaterial::None;
    // None when the entry does not match by material.
    SurfaceMaterial receiverMaterial = SurfaceMaterial::None;
    // Empty when the entry does not match by tag.
    std::string receiverTag;
    // The touched object's layer as a one-layer mask; 0 when the entry does not match by layer.
    engine::physics::LayerMask receiverLayer = 0;
    engine::AssetRef<Reaction> reaction;

    SurfaceMaterial InitiatorMaterial() const { return initiatorMaterial; }
    SurfaceMaterial ReceiverMaterial() const { return receiverMaterial; }
    const std::string& ReceiverTag() const { return receiverTag; }
    engine::physics::LayerMask ReceiverLayer() const { return receiverLayer; }
    const Reaction* GetReaction() const { return reaction.Get(); }

    ENGINE_FIELDS(SurfaceMaterialReaction, initiatorMaterial, receiverMaterial, receiverTag, receiverLayer,
                  reaction)
};

}  // namespace game
