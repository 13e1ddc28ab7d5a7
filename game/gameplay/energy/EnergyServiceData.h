#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// The energy capacity every item with energy starts from.
class EnergyServiceData : public engine::DataAsset {
public:
    float defaultMaxEnergy = 100.0f;

    ENGINE_FIELDS(EnergyServiceData, defaultMaxEnergy)
};

}  // namespace game
