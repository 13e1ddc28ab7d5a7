/*
 * Declares the presenter behind the upgrades page, which the main presenter opens and closes. The
 * differences between the three stats are reduced to a row, two member function pointers and a
 * name, so the upgrade logic exists once. ProgressionService decides whether a step is allowed and
 * what the next one costs; this class keeps no progress of its own.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/terminal/ProgressionItemPresenter.h"
#include "game/gameplay/terminal/TerminalAlertPresenter.h"
#include "game/gameplay/terminal/TerminalFeatureData.h"
#include "game/gameplay/terminal/TerminalViews.h"

namespace game {

// The upgrades page: one step up of the maximum oxygen, stamina or item energy at a time.
class TerminalUpgradesPresenter final : public engine::IDisposable {
public:
    // Each is the stat part of the text raised by OnUpgradeStatsEvent, so changing one changes
    // what listeners receive.
    static constexpr const char* ParamOxygen = "oxygen";
    static constexpr const char* ParamStamina = "stamina";
    static constexpr const char* ParamEnergy = "energy";

    using Inject = engine::di::Inject<TerminalUpgradesView, TerminalAlertPresenter, TerminalFeatureData,
                                      ReactionsService, ProgressionService>;

    TerminalUpgradesPresenter(std::shared_ptr<TerminalUpgradesView> view,
                              std::shared_ptr<TerminalAlertPresenter> alert,
                              std::shared_ptr<TerminalFeatureData> data,
                              std::shared_ptr<ReactionsService> reactions,
                              std::shared_ptr<ProgressionService> progression);

    // Raised after each upgrade with the stat and its new level ("oxygen_2").
    engine::Event<const std::string&> OnUpgradeStatsEvent;

    // Has to be called to refresh the page: there is no connection to ProgressionService that
    // would redraw the rows while it is open.
    void Show();
    void Hide();
    void Dispose() override;

private:
    using LevelUp = bool (ProgressionService::*)();
    using Progression = ProgressionResult (ProgressionService::*)() const;

    // Static because everything it needs is in its arguments. The result is read only during the
    // call, so a temporary returned by the service may be passed directly.
    static void UpdateProgressionState(ProgressionItemPresenter& item, const ProgressionResult& result);
    void OnClickReaction();
    // levelUp must return true only when the step was made; progression is then called to fetch
    // the state after it.
    void Upgrade(ProgressionItemPresenter& item, LevelUp levelUp, Progression progression, const char* name);
    void OnUpgradeOxygen();
    void OnUpgradeStamina();
    void OnUpgradeEnergy();

    std::shared_ptr<TerminalUpgradesView> _view;
    std::shared_ptr<TerminalAlertPresenter> _alert;
    std::shared_ptr<TerminalFeatureData> _data;
    // Shared with the rest of the game and the single source of levels, costs and limits shown
    // here.
    std::shared_ptr<ProgressionService> _progression;
    std::shared_ptr<ReactionsService> _reactions;
    // One per stat, made in the constructor around the rows of the view and disposed together with
    // this presenter.
    std::shared_ptr<ProgressionItemPresenter> _oxygen;
    std::shared_ptr<ProgressionItemPresenter> _stamina;
    std::shared_ptr<ProgressionItemPresenter> _energy;
    // Declared after the row presenters, so on destruction the connections are released while the
    // objects they attach to still exist.
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
