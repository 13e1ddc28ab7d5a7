#include "game/core/stats/FloatStatsModel.h"

#include <cmath>

namespace game {

void FloatStatsModel::Set(float newValue) {
    if (std::fabs(value - newValue) < Precision) return;
    if (newValue < min)
        value = min;
    else if (newValue > max)
        value = max;
    else
        value = newValue;
    OnChangedEvent.Raise(*this);
    // Each test reads the fields after the earlier handlers, which may have changed them.
    if (value <= min) OnMinimumEvent.Raise(*this);
    if (value >= max) OnMaximumEvent.Raise(*this);
}

void FloatStatsModel::SetMax(float newMax) {
    if (std::fabs(max - newMax) < Precision) return;
    max = newMax;
    OnChangedEvent.Raise(*this);
    OnMaximumChangedEvent.Raise(*this);
}

void FloatStatsModel::From(const FloatStatsModel& model) {
    id = model.id;
    name = model.name;
    Set(model.value);
    SetMax(model.max);
}

}  // namespace game
