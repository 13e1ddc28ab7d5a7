#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsTypes.h"

namespace game {

// Where things are set down: what counts as ground and how far below a point it is looked for.
class PlacementServiceData : public engine::DataAsset {
public:
    // Layers that count as ground.
    engine::physics::LayerMask layerMask = 0;
    // Metres the downward ray reaches from its start.
    float rayDistance = 0.0f;
    // Metres above the asked point that the ray starts.
    float offset = 1.5f;

    engine::physics::LayerMask LayerMask() const { return layerMask; }
    float RayDistance() const { return rayDistance; }
    float Offset() const { return offset; }

    ENGINE_FIELDS(PlacementServiceData, layerMask, rayDistance, offset)
};

}  // namespace game
