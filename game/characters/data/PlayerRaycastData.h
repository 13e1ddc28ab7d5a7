#pragma once

#include <cstdint>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// The reach of the interaction ray. With no layer in `layers` the ray finds nothing.
class PlayerRaycastData : public engine::DataAsset {
public:
    // Metres.
    float distance = 2.5f;
    // Of the cast sphere, metres.
    float radius = 0.02f;
    // Mask of the layers the ray hits.
    int32_t layers = 0;

    float Distance() const { return distance; }
    float Radius() const { return radius; }
    int32_t Layers() const { return layers; }

    ENGINE_FIELDS(PlayerRaycastData, distance, radius, layers)
};

}  // namespace game
