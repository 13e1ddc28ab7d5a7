/*
 * Shows the quit button of the settings view and, on a click, saves the run before leaving the
 * game.
 */
#include "game/gameplay/flow/SinglePlayerSettingsPresenter.h"

#include <utility>

#include "engine/scene/GameObject.h"

namespace game {

SinglePlayerSettingsPresenter::SinglePlayerSettingsPresenter(
    std::shared_ptr<SettingsView> view, std::shared_ptr<SingleGameFlowService> flowService,
    std::shared_ptr<GameplayPresenter> gameplay)
    : _view(std::move(view)), _flowService(std::move(flowService)), _gameplay(std::move(gameplay)) {
    // A view may have no quit button; the presenter then connects nothing.
    if (engine::ui::Button* quit = _view->QuitButton()) {
        quit->GetGameObject().SetActive(true);
        _quitClick = quit->OnClick.Connect(this, &SinglePlayerSettingsPresenter::OnQuitGame);
    }
}

void SinglePlayerSettingsPresenter::Dispose() { _quitClick.Reset(); }

void SinglePlayerSettingsPresenter::OnQuitGame() {
    // Saving comes first, while the run's services still hold the state to be stored.
    _flowService->Save();
    _gameplay->Quit();
}

}  // namespace game
