/*
 * Pauses the weather clock on the player's death event and resumes it on the alive event, until
 * Dispose drops both connections.
 */
#include "game/gameplay/weather/WeatherPauseSystem.h"

namespace game {

WeatherPauseSystem::WeatherPauseSystem(std::shared_ptr<WeatherSystem> weather,
                                       std::shared_ptr<IPlayerFacade> player)
    : _weather(std::move(weather)), _player(std::move(player)) {
    _subscriptions.push_back(_player->OnDeadEvent().Connect([this] { _weather->Pause(); }));
    _subscriptions.push_back(_player->OnAliveEvent().Connect([this] { _weather->Resume(); }));
}

}  // namespace game
