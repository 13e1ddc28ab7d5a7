/*
 * Changes a flag stat and tells its listeners, raising events only when something really differs.
 * The general change event comes first, then the one for the bound reached.
 */
#include "game/core/stats/BoolStatsModel.h"

#include "engine/core/Exceptions.h"

namespace game {

void BoolStatsModel::Increment(bool) {
    throw engine::InvalidOperationException("Bool stats can't be incremented");
}

void BoolStatsModel::Decrement(bool) {
    throw engine::InvalidOperationException("Bool stats can't be decremented");
}

void BoolStatsModel::Set(bool newValue) {
    if (value == newValue) return;
    value = newValue;
    OnChangedEvent.Raise(*this);
    if (value == min) OnMinimumEvent.Raise(*this);
    if (value == max) OnMaximumEvent.Raise(*this);
}

void BoolStatsModel::SetMax(bool newMax) {
    if (max == newMax) return;
    max = newMax;
    OnChangedEvent.Raise(*this);
    OnMaximumChangedEvent.Raise(*this);
}

// The id and name are copied first, so handlers called by Set and SetMax see the new identity.
void BoolStatsModel::From(const BoolStatsModel& model) {
    id = model.id;
    name = model.name;
    Set(model.value);
    SetMax(model.max);
}

}  // namespace game
