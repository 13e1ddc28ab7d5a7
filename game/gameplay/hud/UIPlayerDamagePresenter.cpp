/*
 * Drives the damage overlay from the player's health and damage events. The two handlers share one
 * flag, which records whether the flicker was started, so the view is told only when health
 * crosses the low threshold and not on each change.
 */
#include "game/gameplay/hud/UIPlayerDamagePresenter.h"

namespace game {

UIPlayerDamagePresenter::UIPlayerDamagePresenter(std::shared_ptr<UIPlayerDamageView> view,
                                                 std::shared_ptr<IPlayerFacade> playerFacade,
                                                 std::shared_ptr<PlayerStatsData> playerStatsData)
    : _view(std::move(view)),
      _playerFacade(std::move(playerFacade)),
      _playerStatsData(std::move(playerStatsData)) {
    _subscriptions.push_back(
        _playerFacade->OnHealthChangedEvent().Connect(this, &UIPlayerDamagePresenter::OnPlayerHealthChanged));
    _subscriptions.push_back(
        _playerFacade->OnDamagedEvent().Connect(this, &UIPlayerDamagePresenter::OnPlayerDamaged));
}

void UIPlayerDamagePresenter::OnPlayerHealthChanged(IStats<float>& health) {
    if (_view->IsDestroyed()) return;
    // The threshold itself counts as low: with a threshold of 25, health 25 starts the flicker, a
    // further drop to 10 changes nothing, and 26 stops it.
    const bool low = health.GetValue() <= _playerStatsData->LowHealth();
    if (!low && _healthAlertStarted) {
        _healthAlertStarted = false;
        _view->StopAlert();
    } else if (low && !_healthAlertStarted) {
        _healthAlertStarted = true;
        _view->StartAlert();
    }
}

void UIPlayerDamagePresenter::OnPlayerDamaged() {
    if (_view->IsDestroyed() || _healthAlertStarted) return;
    _view->Flash();
}

}  // namespace game
