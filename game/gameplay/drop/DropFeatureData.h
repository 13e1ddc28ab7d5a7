#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

class DropFeatureData : public engine::DataAsset {
public:
    // Metres from the player's camera-follow point: an item held farther starts its drop at
    // this distance from it instead.
    float maxItemDistanceFromPlayer = 2.0f;

    float MaxItemDistanceFromPlayer() const { return maxItemDistanceFromPlayer; }

    ENGINE_FIELDS(DropFeatureData, maxItemDistanceFromPlayer)
};

}  // namespace game
