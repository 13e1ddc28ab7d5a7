#pragma once

#include "game/core/stats/IStats.h"

namespace game {

class StatsExtensions {
public:
    // The fill fraction, clamped to 0..1; 0 when the maximum is 0.
    static float Percent(const IStats<float>& stats);
};

}  // namespace game
