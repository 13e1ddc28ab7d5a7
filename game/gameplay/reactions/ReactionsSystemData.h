#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// The sounds of the world's small events. Every reaction must be set: the reactions service
// refuses a missing one.
class ReactionsSystemData : public engine::DataAsset {
public:
    engine::AssetRef<Reaction> doorOpen;
    engine::AssetRef<Reaction> doorClose;
    engine::AssetRef<Reaction> flashlightToggle;
    engine::AssetRef<Reaction> energyCharge;
    engine::AssetRef<Reaction> oxygenCharge;
    engine::AssetRef<Reaction> grabItem;
    engine::AssetRef<Reaction> dropItem;
    engine::AssetRef<Reaction> sellItems;
    // Least seconds of game time between two charge sounds, whichever items start charging.
    float energyChargeCooldown = 1.0f;

    ENGINE_FIELDS(ReactionsSystemData, doorOpen, doorClose, flashlightToggle, energyCharge, oxygenCharge,
                  grabItem, dropItem, sellItems, energyChargeCooldown)
};

}  // namespace game
