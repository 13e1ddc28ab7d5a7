#pragma once

#include <memory>

#include "game/core/stats/IntStatsModel.h"

namespace game {

// The saved part of the wallet: the crew's money.
struct WalletModel {
    std::shared_ptr<IntStatsModel> amount;
};

}  // namespace game
