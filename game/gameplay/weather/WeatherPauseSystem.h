#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace game {

// Stops the clock while the local player lies dead, so that a day cannot end on the death
// screen.
class WeatherPauseSystem final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<WeatherSystem, IPlayerFacade>;

    WeatherPauseSystem(std::shared_ptr<WeatherSystem> weather, std::shared_ptr<IPlayerFacade> player);

    void Dispose() override { _subscriptions.clear(); }

private:
    std::shared_ptr<WeatherSystem> _weather;
    std::shared_ptr<IPlayerFacade> _player;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
