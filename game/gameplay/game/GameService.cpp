/*
 * Fills one container with the crew's stats at construction and hands them out through typed
 * getters. The constructor decides each stat's start value and limits, and the getters look the
 * same stats up again through ContainerExtensions. The two sides belong together: a getter depends
 * on the constructor having added its stat, so a new stat needs both.
 */
#include "game/gameplay/game/GameService.h"

#include <limits>

#include "game/core/stats/ContainerExtensions.h"

namespace game {

namespace {

// Upper limit for the counters that have no limit of their own in the settings data.
constexpr int32_t kLargestInt = std::numeric_limits<int32_t>::max();

}  // namespace

GameService::GameService(std::shared_ptr<EnergyServiceData> energyServiceData,
                         std::shared_ptr<WeatherSystemData> weatherSystemData) {
    using E = ContainerExtensions;
    // Energy starts at 0 with its maximum taken from the settings, unlike the clock below, whose
    // start value comes from the settings as well.
    E::AddEnergy(_model, 0.0f, energyServiceData->defaultMaxEnergy);
    E::AddTime(_model, weatherSystemData->timeInitial, weatherSystemData->timeCycle);
    // Money and mission counters start at 0. Real values come later from whoever starts or
    // restores the run, through the shared stat instances.
    E::AddWallet(_model, 0, kLargestInt);
    E::AddCost(_model, 0, kLargestInt);
    E::AddMissionDay(_model, 0, kLargestInt);
    E::AddMissionLeft(_model, 0, kLargestInt);
    E::AddMissionProfit(_model, 0, kLargestInt);
    E::AddMissionQuota(_model, 0, kLargestInt);
    E::AddMissionSurvivalRecord(_model, 0, kLargestInt);
    // The two flags are plain true-or-false stats and take no limit.
    E::AddMissionFired(_model, false);
    E::AddMissionComplete(_model, false);
}

// Returns a reference to the shared pointer. Copy the pointer to keep the stat alive independently
// of the container.
const std::shared_ptr<FloatStatsModel>& GameService::GetEnergy() const {
    return ContainerExtensions::GetEnergy(_model);
}
const std::shared_ptr<FloatStatsModel>& GameService::GetTime() const {
    return ContainerExtensions::GetTime(_model);
}
const std::shared_ptr<IntStatsModel>& GameService::GetWallet() const {
    return ContainerExtensions::GetWallet(_model);
}
const std::shared_ptr<IntStatsModel>& GameService::GetCost() const {
    return ContainerExtensions::GetCost(_model);
}
// The mission getters from here on read separate stats; nothing in this class keeps day, profit
// and quota consistent with one another.
const std::shared_ptr<IntStatsModel>& GameService::GetMissionDay() const {
    return ContainerExtensions::GetMissionDay(_model);
}
const std::shared_ptr<IntStatsModel>& GameService::GetMissionLeft() const {
    return ContainerExtensions::GetMissionLeft(_model);
}
const std::shared_ptr<IntStatsModel>& GameService::GetMissionProfit() const {
    return ContainerExtensions::GetMissionProfit(_model);
}
const std::shared_ptr<IntStatsModel>& GameService::GetMissionQuota() const {
    return ContainerExtensions::GetMissionQuota(_model);
}
const std::shared_ptr<IntStatsModel>& GameService::GetMissionSurvivalRecord() const {
    return ContainerExtensions::GetMissionSurvivalRecord(_model);
}
// The flags are BoolStatsModel, so they cannot be passed where the integer counters are expected.
const std::shared_ptr<BoolStatsModel>& GameService::GetMissionFired() const {
    return ContainerExtensions::GetMissionFired(_model);
}
const std::shared_ptr<BoolStatsModel>& GameService::GetMissionComplete() const {
    return ContainerExtensions::GetMissionComplete(_model);
}

}  // namespace game
