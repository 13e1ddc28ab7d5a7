#pragma once

#include <memory>

#include "game/core/stats/FloatStatsModel.h"

namespace game {

// The saved part of the energy service: its stat, whose maximum is the items' capacity.
struct EnergyModel {
    std::shared_ptr<FloatStatsModel> amount;
};

}  // namespace game
