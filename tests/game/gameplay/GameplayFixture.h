/*
 * Small helpers for the gameplay tests: one hands out shared pointers to scene components, the
 * other builds a game service from a few numbers.
 */
#pragma once

#include <memory>

#include "game/gameplay/energy/EnergyServiceData.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/weather/WeatherSystemData.h"

namespace gameplay_test {

// A component shared the way the scope shares one: by aliasing its object's ownership.
template <class T>
std::shared_ptr<T> Share(T& component) {
    // The count comes from shared_from_this() and the address from the component, so holding the
    // result keeps that owner alive and no second control block is made.
    return std::shared_ptr<T>(component.shared_from_this(), &component);
}

inline std::shared_ptr<game::GameService> MakeGameService(float maxEnergy = 100.0f, float timeInitial = 6.0f,
                                                          float timeCycle = 24.0f) {
    // Fresh data on each call, so one test's changes do not reach another's service.
    auto energy = std::make_shared<game::EnergyServiceData>();
    energy->defaultMaxEnergy = maxEnergy;
    auto weather = std::make_shared<game::WeatherSystemData>();
    weather->timeInitial = timeInitial;
    weather->timeCycle = timeCycle;
    return std::make_shared<game::GameService>(energy, weather);
}

}  // namespace gameplay_test
