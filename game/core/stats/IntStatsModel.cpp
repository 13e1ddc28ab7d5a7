/*
 * Changes an int stat and tells its listeners. Increment and Decrement work in 64 bits, saturate
 * and hand the result to Set, which clamps it and raises the events. From goes through Set and
 * SetMax, so copying raises events too.
 */
#include "game/core/stats/IntStatsModel.h"

#include <limits>

namespace game {

namespace {

int32_t Saturate(int64_t sum) {
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

// At value 2147483647 a delta of 1 saturates back to 2147483647, which Set then ignores as no
// change.
void IntStatsModel::Increment(int32_t delta) { Set(Saturate(static_cast<int64_t>(value) + delta)); }

void IntStatsModel::Decrement(int32_t delta) { Set(Saturate(static_cast<int64_t>(value) - delta)); }

void IntStatsModel::Set(int32_t newValue) {
    if (value == newValue) return;
    if (newValue < min)
        value = min;
    else if (newValue > max)
        value = max;
    else
        value = newValue;
    OnChangedEvent.Raise(*this);
    if (value <= min) OnMinimumEvent.Raise(*this);
    if (value >= max) OnMaximumEvent.Raise(*this);
}

void IntStatsModel::SetMax(int32_t newMax) {
    if (max == newMax) return;
    max = newMax;
    OnChangedEvent.Raise(*this);
    OnMaximumChangedEvent.Raise(*this);
}

void IntStatsModel::From(const IntStatsModel& model) {
    name = model.name;
    id = model.id;
    // Clamped by the old bounds: with max 100, copying value 150 and max 200 leaves 100 of 200.
    Set(model.value);
    SetMax(model.max);
}

}  // namespace game
