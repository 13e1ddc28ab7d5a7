/*
 * Runs the page that raises the player's maximums for money. Three rows, oxygen, stamina and
 * energy, share one path: a row's upgrade event reaches a small handler, which passes Upgrade the
 * matching pair of ProgressionService methods. Upgrade tries the step, shows the alert on refusal,
 * and otherwise redraws the row, plays the sound and raises OnUpgradeStatsEvent. Show redraws all
 * three rows from the service before the screen appears.
 */
#include "game/gameplay/terminal/TerminalUpgradesPresenter.h"

#include <utility>

#include "game/core/localization/LnFormat.h"

namespace game {

TerminalUpgradesPresenter::TerminalUpgradesPresenter(std::shared_ptr<TerminalUpgradesView> view,
                                                     std::shared_ptr<TerminalAlertPresenter> alert,
                                                     std::shared_ptr<TerminalFeatureData> data,
                                                     std::shared_ptr<ReactionsService> reactions,
                                                     std::shared_ptr<ProgressionService> progression)
    : _view(std::move(view)),
      _alert(std::move(alert)),
      _data(std::move(data)),
      _progression(std::move(progression)),
      _reactions(std::move(reactions)) {
    // Built before the connections further down, which attach to the events of these three
    // objects.
    _oxygen = std::make_shared<ProgressionItemPresenter>(_view->oxygenUpgrade.Lock());
    _stamina = std::make_shared<ProgressionItemPresenter>(_view->staminaUpgrade.Lock());
    _energy = std::make_shared<ProgressionItemPresenter>(_view->energyUpgrade.Lock());
    if (engine::ui::Button* button = _view->ReturnButton()) {
        _subscriptions.push_back(button->OnClick.Connect(this, &TerminalUpgradesPresenter::OnClickReaction));
        _subscriptions.push_back(button->OnClick.Connect(this, &TerminalUpgradesPresenter::Hide));
    }
    _subscriptions.push_back(
        _oxygen->OnUpgradeEvent.Connect(this, &TerminalUpgradesPresenter::OnUpgradeOxygen));
    _subscriptions.push_back(
        _stamina->OnUpgradeEvent.Connect(this, &TerminalUpgradesPresenter::OnUpgradeStamina));
    _subscriptions.push_back(
        _energy->OnUpgradeEvent.Connect(this, &TerminalUpgradesPresenter::OnUpgradeEnergy));
}

void TerminalUpgradesPresenter::Show() {
    // Levels and maximums can change while the page is closed, so nothing displayed earlier is
    // relied upon.
    UpdateProgressionState(*_oxygen, _progression->GetOxygenProgression());
    UpdateProgressionState(*_stamina, _progression->GetStaminaProgression());
    UpdateProgressionState(*_energy, _progression->GetEnergyProgression());
    if (!_view->IsDestroyed()) _view->Show();
}

void TerminalUpgradesPresenter::Hide() {
    if (!_view->IsDestroyed()) _view->Hide();
}

void TerminalUpgradesPresenter::UpdateProgressionState(ProgressionItemPresenter& item,
                                                       const ProgressionResult& result) {
    // Set before the early return, so a row at its last step still carries the right level.
    item.SetLevel(result.Level);
    // A null Progression means there is no next step. Cost and values are then left untouched,
    // because there is nothing to read them from.
    if (!result.Progression) {
        item.SetMaximumState();
        return;
    }
    item.SetUpgradableState();
    item.SetCost(result.Progression->cost);
    // Without a local player there is no current maximum to show.
    item.SetValues(result.Stats ? result.Stats->GetMax() : 0.0f, result.Progression->value);
}

void TerminalUpgradesPresenter::OnClickReaction() { _reactions->React(_data->clickReaction); }

void TerminalUpgradesPresenter::Upgrade(ProgressionItemPresenter& item, LevelUp levelUp,
                                        Progression progression, const char* name) {
    // Calls the chosen member function on the shared service. For oxygen this is TryLevelUpOxygen;
    // when it returns false the row is not redrawn and no event is raised.
    if (!((*_progression).*levelUp)()) {
        _alert->Show();
        return;
    }
    // Asks the service again, since the step just taken changes the level and the next cost, and
    // may have been the last one.
    UpdateProgressionState(item, ((*_progression).*progression)());
    _reactions->React(_data->upgradeReaction);
    // The level is read back from the row, so this must stay after the redraw: going from 1 to 2,
    // an earlier read would still report 1.
    OnUpgradeStatsEvent.Raise(LnFormat::EventStatLevel(name, item.GetLevel()));
}

void TerminalUpgradesPresenter::OnUpgradeOxygen() {
    // The two method pointers and the name must belong to the same stat. The compiler cannot catch
    // a mix-up, because all the getters share one type and so do all the level-up methods.
    Upgrade(*_oxygen, &ProgressionService::TryLevelUpOxygen, &ProgressionService::GetOxygenProgression,
            ParamOxygen);
}

void TerminalUpgradesPresenter::OnUpgradeStamina() {
    Upgrade(*_stamina, &ProgressionService::TryLevelUpStamina, &ProgressionService::GetStaminaProgression,
            ParamStamina);
}

void TerminalUpgradesPresenter::OnUpgradeEnergy() {
    Upgrade(*_energy, &ProgressionService::TryLevelUpEnergy, &ProgressionService::GetEnergyProgression,
            ParamEnergy);
}

void TerminalUpgradesPresenter::Dispose() {
    // Disconnects from the rows before disposing them, so none of them can start an upgrade during
    // teardown.
    _subscriptions.clear();
    for (const auto& item : {_oxygen, _stamina, _energy}) item->Dispose();
}

}  // namespace game
