/*
 * Declares a disposable presenter that ties one button of the settings view to the flow service
 * and the gameplay presenter.
 */
#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/core/settings/SettingsView.h"
#include "game/gameplay/flow/SingleGameFlowService.h"
#include "game/gameplay/scope/GameplayPresenter.h"

namespace game {

// The settings screen's quit button in single player: store the run, then leave to the menu.
class SinglePlayerSettingsPresenter : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<SettingsView, SingleGameFlowService, GameplayPresenter>;

    SinglePlayerSettingsPresenter(std::shared_ptr<SettingsView> view,
                                  std::shared_ptr<SingleGameFlowService> flowService,
                                  std::shared_ptr<GameplayPresenter> gameplay);

    // Ends the click connection only; the button itself stays as visible as it was.
    void Dispose() override;

private:
    // Saves through the flow service, so a quit while the game is still loading leaves the stored
    // record unchanged.
    void OnQuitGame();

    std::shared_ptr<SettingsView> _view;
    std::shared_ptr<SingleGameFlowService> _flowService;
    std::shared_ptr<GameplayPresenter> _gameplay;
    // Stays empty when the view has no quit button.
    engine::Subscription _quitClick;
};

}  // namespace game
