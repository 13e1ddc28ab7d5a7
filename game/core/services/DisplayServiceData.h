#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// How far the rendering resolution is lowered at start-up.
class DisplayServiceData : public engine::DataAsset {
public:
    float multiplier = 0.9f;

    float ResolutionMultiplier() const { return multiplier; }

    ENGINE_FIELDS(DisplayServiceData, multiplier)
};

}  // namespace game
