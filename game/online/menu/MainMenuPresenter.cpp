/*
 * Wires the menu's buttons to what they do. The constructor hands the menu's scope to the scene
 * service, Start connects the clicks and keeps the subscriptions, and Dispose drops them.
 */
#include "game/online/menu/MainMenuPresenter.h"

namespace game {

// Only a raw pointer to the scope is passed on and the scope is not kept here, so this presenter
// does not prolong its life. The call goes through the member because the parameter has already
// been moved from.
MainMenuPresenter::MainMenuPresenter(std::shared_ptr<MainMenuLifetimeScope> scope,
                                     std::shared_ptr<MainMenuView> view,
                                     std::shared_ptr<SceneService> sceneService,
                                     std::shared_ptr<AdvertsService> advertsService,
                                     std::shared_ptr<SettingsPresenter> settingsPresenter)
    : _view(std::move(view)),
      _sceneService(std::move(sceneService)),
      _advertsService(std::move(advertsService)),
      _settingsPresenter(std::move(settingsPresenter)) {
    // The next load started from the menu puts its loading screen under the menu's scope.
    _sceneService->SetLifeTimeScope(scope.get());
}

// A button that the view does not have comes back as null and is skipped, so the others still get
// connected.
void MainMenuPresenter::Start() {
    if (auto* play = _view->PlayButton())
        _buttons.push_back(play->OnClick.Connect(this, &MainMenuPresenter::OnPlayButtonClicked));
    if (auto* privacy = _view->PrivacyButton())
        _buttons.push_back(privacy->OnClick.Connect(this, &MainMenuPresenter::OnPrivacyButtonClicked));
    // Goes straight to the settings presenter without a handler here, but the subscription is kept
    // with the others.
    if (auto* settings = _view->SettingsButton())
        _buttons.push_back(settings->OnClick.Connect(_settingsPresenter.get(), &SettingsPresenter::Show));
}

void MainMenuPresenter::Dispose() { _buttons.clear(); }

void MainMenuPresenter::OnPlayButtonClicked() {
    // Never enabled again: the scene goes away with the load.
    if (auto* play = _view->PlayButton()) play->SetInteractable(false);
    _sceneService->LoadGame();
}

void MainMenuPresenter::OnPrivacyButtonClicked() { _advertsService->ShowChangeConsentFlow(); }

}  // namespace game
