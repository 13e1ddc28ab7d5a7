#pragma once

#include <memory>

#include "game/core/units/UnitModel.h"
#include "game/gameplay/energy/EnergyModel.h"
#include "game/gameplay/mission/MissionModel.h"
#include "game/gameplay/wallet/WalletModel.h"

namespace game {

// The single-player progress, fields in their stored order. A player that is null, or an
// energy or wallet model whose stat is null, is absent: continuing leaves that part of the game
// at its start value. The mission is always there (a record without one is not read).
struct PersistentData {
    // The weather clock's time of day.
    float time = 0.0f;
    std::shared_ptr<PlayerModel> player;
    EnergyModel energy;
    WalletModel wallet;
    MissionModel mission;
};

}  // namespace game
