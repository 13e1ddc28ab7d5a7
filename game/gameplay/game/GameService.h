#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/core/stats/ContainerModel.h"
#include "game/gameplay/energy/EnergyServiceData.h"
#include "game/gameplay/weather/WeatherSystemData.h"

namespace game {

// Owns the stats that belong to the crew rather than to a unit (money, market estimate, mission
// counters, clock, item energy capacity), in one container so that they are saved, shown and
// replicated like a unit's. Every reader and writer shares the same stat instances.
class GameService {
public:
    using Inject = engine::di::Inject<EnergyServiceData, WeatherSystemData>;

    GameService(std::shared_ptr<EnergyServiceData> energyServiceData,
                std::shared_ptr<WeatherSystemData> weatherSystemData);

    ContainerModel& GetModel() { return _model; }
    const ContainerModel& GetModel() const { return _model; }

    const std::shared_ptr<FloatStatsModel>& GetEnergy() const;
    const std::shared_ptr<FloatStatsModel>& GetTime() const;
    const std::shared_ptr<IntStatsModel>& GetWallet() const;
    const std::shared_ptr<IntStatsModel>& GetCost() const;
    const std::shared_ptr<IntStatsModel>& GetMissionDay() const;
    const std::shared_ptr<IntStatsModel>& GetMissionLeft() const;
    const std::shared_ptr<IntStatsModel>& GetMissionProfit() const;
    const std::shared_ptr<IntStatsModel>& GetMissionQuota() const;
    const std::shared_ptr<IntStatsModel>& GetMissionSurvivalRecord() const;
    const std::shared_ptr<BoolStatsModel>& GetMissionFired() const;
    const std::shared_ptr<BoolStatsModel>& GetMissionComplete() const;

private:
    ContainerModel _model;
};

}  // namespace game
