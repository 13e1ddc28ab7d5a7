#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/scope/GameplayPresenter.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/wallet/IWalletService.h"
#include "game/gameplay/weather/WeatherSystem.h"

namespace game {

// The end of a single-player life: a death after the crew was fired is a game over, and a
// defeat resets the run (mission, clock, wallet, player) and reloads the game scene.
class SingleGameOverService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IPlayerFacade, MissionSystem, GameplayPresenter, ProgressionService,
                                      WeatherSystem, IWalletServiceReset>;

    SingleGameOverService(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<MissionSystem> mission,
                          std::shared_ptr<GameplayPresenter> gameplay,
                          std::shared_ptr<ProgressionService> progression,
                          std::shared_ptr<WeatherSystem> weather,
                          std::shared_ptr<IWalletServiceReset> wallet);

    void Dispose() override;

private:
    void OnBeforePlayerDead();
    void OnPlayerDefeat();

    std::shared_ptr<GameplayPresenter> _gameplay;
    std::shared_ptr<ProgressionService> _progression;
    std::shared_ptr<WeatherSystem> _weather;
    std::shared_ptr<IWalletServiceReset> _wallet;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<MissionSystem> _mission;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
