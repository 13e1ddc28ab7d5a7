#pragma once

#include "engine/core/Event.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/core/stats/IStats.h"
#include "game/gameplay/energy/EnergyModel.h"

namespace game {

// The energy capacity of items: the maximum of one game-level stat.
class IEnergyService {
public:
    virtual ~IEnergyService() = default;

    // Raised with the stat when its maximum (the capacity) changes.
    virtual engine::Event<FloatStatsModel&>& OnMaximumEnergyChangedEvent() = 0;
    virtual IStats<float>& GetEnergy() = 0;
};

// How the capacity is saved and restored.
class IEnergyServiceData {
public:
    virtual ~IEnergyServiceData() = default;

    // The live stat itself, not a copy.
    virtual EnergyModel GetData() const = 0;
    // Restores the capacity only; items are charged by their own stats.
    virtual void SetData(const EnergyModel& model) = 0;
};

}  // namespace game
