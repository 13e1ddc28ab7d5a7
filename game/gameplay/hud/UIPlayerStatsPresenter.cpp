/*
 * Pushes the player's stats into the HUD bars as fractions, driven wholly by events from the
 * player facade. A new player presenter fills the health, stamina and oxygen bars at once, and
 * change events then update them one by one. Energy has its own cycle: its bar is shown on
 * initialisation, updated on change and hidden on disposal. Each handler first checks that the
 * view is still alive, since events can arrive after the view is destroyed.
 */
#include "game/gameplay/hud/UIPlayerStatsPresenter.h"

#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/StatsExtensions.h"

namespace game {

UIPlayerStatsPresenter::UIPlayerStatsPresenter(std::shared_ptr<UIPlayerStatsView> view,
                                               std::shared_ptr<IPlayerFacade> player)
    : _view(std::move(view)), _player(std::move(player)) {
    // The handlers are bound to this object, so the subscriptions are kept in a member and last
    // until Dispose clears them.
    IPlayerFacade& p = *_player;
    _subscriptions.push_back(
        p.OnPlayerPresenterInitializedEvent().Connect(this, &UIPlayerStatsPresenter::SetupPlayerStats));
    _subscriptions.push_back(
        p.OnHealthChangedEvent().Connect(this, &UIPlayerStatsPresenter::OnHealthChanged));
    _subscriptions.push_back(
        p.OnOxygenChangedEvent().Connect(this, &UIPlayerStatsPresenter::OnOxygenChanged));
    _subscriptions.push_back(
        p.OnStaminaChangedEvent().Connect(this, &UIPlayerStatsPresenter::OnStaminaChanged));
    _subscriptions.push_back(
        p.OnEnergyStatsInitializedEvent().Connect(this, &UIPlayerStatsPresenter::OnEnergyStatsInitialized));
    _subscriptions.push_back(
        p.OnEnergyStatsDisposedEvent().Connect(this, &UIPlayerStatsPresenter::OnEnergyStatsDisposed));
    _subscriptions.push_back(
        p.OnEnergyStatsChangedEvent().Connect(this, &UIPlayerStatsPresenter::OnEnergyStatsChanged));
}

// Gives the bars their values without waiting for a change event. A stat the presenter lacks
// leaves its bar as it was. Energy is not read here, as it comes through its own events.
void UIPlayerStatsPresenter::SetupPlayerStats(const std::shared_ptr<PlayerPresenter>& presenter) {
    if (!presenter || _view->IsDestroyed()) return;
    if (const auto& health = presenter->GetHealth())
        _view->Health().SetValue(StatsExtensions::Percent(*health));
    if (const auto& stamina = presenter->GetStamina())
        _view->Stamina().SetValue(StatsExtensions::Percent(*stamina));
    if (const auto& oxygen = presenter->GetOxygen())
        _view->Oxygen().SetValue(StatsExtensions::Percent(*oxygen));
}

void UIPlayerStatsPresenter::OnHealthChanged(IStats<float>& stats) {
    if (!_view->IsDestroyed()) _view->Health().SetValue(StatsExtensions::Percent(stats));
}

void UIPlayerStatsPresenter::OnOxygenChanged(IStats<float>& stats) {
    if (!_view->IsDestroyed()) _view->Oxygen().SetValue(StatsExtensions::Percent(stats));
}

void UIPlayerStatsPresenter::OnStaminaChanged(IStats<float>& stats) {
    if (!_view->IsDestroyed()) _view->Stamina().SetValue(StatsExtensions::Percent(stats));
}

// Shows the bar and sets its fill in the same call, so a fill left from earlier energy stats is
// replaced.
void UIPlayerStatsPresenter::OnEnergyStatsInitialized(IStats<float>& stats) {
    if (_view->IsDestroyed()) return;
    if (engine::GameObject* bar = _view->Energy().GetIndicator()) bar->SetActive(true);
    _view->Energy().SetValue(StatsExtensions::Percent(stats));
}

void UIPlayerStatsPresenter::OnEnergyStatsDisposed() {
    if (_view->IsDestroyed()) return;
    // The fill is left alone, because the next initialisation overwrites it.
    if (engine::GameObject* bar = _view->Energy().GetIndicator()) bar->SetActive(false);
}

// Changes the fill only; it does not bring back a hidden bar.
void UIPlayerStatsPresenter::OnEnergyStatsChanged(IStats<float>& stats) {
    if (!_view->IsDestroyed()) _view->Energy().SetValue(StatsExtensions::Percent(stats));
}

}  // namespace game
