#include "game/gameplay/flow/SingleGameOverService.h"

#include <utility>

#include "game/core/presenters/PlayerPresenter.h"

namespace game {

SingleGameOverService::SingleGameOverService(std::shared_ptr<IPlayerFacade> player,
                                             std::shared_ptr<MissionSystem> mission,
                                             std::shared_ptr<GameplayPresenter> gameplay,
                                             std::shared_ptr<ProgressionService> progression,
                                             std::shared_ptr<WeatherSystem> weather,
                                             std::shared_ptr<IWalletServiceReset> wallet)
    : _gameplay(std::move(gameplay)),
      _progression(std::move(progression)),
      _weather(std::move(weather)),
      _wallet(std::move(wallet)),
      _player(std::move(player)),
      _mission(std::move(mission)) {
    _subscriptions.push_back(
        _player->OnBeforeDeadEvent().Connect(this, &SingleGameOverService::OnBeforePlayerDead));
    _subscriptions.push_back(_player->OnDefeatEvent().Connect(this, &SingleGameOverService::OnPlayerDefeat));
}

void SingleGameOverService::Dispose() { _subscriptions.clear(); }

void SingleGameOverService::OnBeforePlayerDead() {
    const std::shared_ptr<PlayerPresenter> presenter = _player->GetPlayerPresenter();
    if (!presenter) return;
    // A death after the crew was fired always ends the run.
    if (_mission->IsFired() || presenter->IsGameOver()) presenter->GameOver();
}

void SingleGameOverService::OnPlayerDefeat() {
    // A stat already at its lowest level stays; nothing is refunded.
    _progression->TryLevelDownOxygen();
    _progression->TryLevelDownStamina();
    _progression->TryLevelDownEnergy();
    _mission->Reset();
    _weather->Reset();
    _wallet->Reset();
    _player->Reset();
    // Its restart event saves the reset state, which the reloaded scene continues from.
    _gameplay->Restart();
}

}  // namespace game
