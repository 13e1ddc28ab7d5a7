/*
 * Divides value by maximum and ignores the minimum: with bounds 50 to 100, a value of 75 gives
 * 0.75.
 */
#include "game/core/stats/StatsExtensions.h"

namespace game {

float StatsExtensions::Percent(const IStats<float>& stats) {
    const float maximum = stats.GetMax();
    if (maximum == 0.0f) return 0.0f;
    const float ratio = stats.GetValue() / maximum;
    if (ratio < 0.0f) return 0.0f;
    if (ratio > 1.0f) return 1.0f;
    return ratio;
}

}  // namespace game
