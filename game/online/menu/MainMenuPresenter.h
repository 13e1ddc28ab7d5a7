/*
 * Declares the link between the menu's view and the services behind its buttons. The object is
 * built from the types in Inject, after which Start connects the buttons and Dispose releases
 * them.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/scene/Ref.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/settings/SettingsPresenter.h"
#include "game/online/menu/MainMenuLifetimeScope.h"
#include "game/online/menu/MenuViews.h"

namespace game {

// The menu's main screen: Play starts the single-player game, Privacy reopens the advert
// consent form, Settings opens the settings screen.
class MainMenuPresenter : public engine::di::IStartable, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<MainMenuLifetimeScope, MainMenuView, SceneService, AdvertsService,
                                      SettingsPresenter>;

    // The parameters follow the order of the types in Inject, so a change to one needs the same
    // change in the other. The scope is used during construction only and has no field.
    MainMenuPresenter(std::shared_ptr<MainMenuLifetimeScope> scope, std::shared_ptr<MainMenuView> view,
                      std::shared_ptr<SceneService> sceneService,
                      std::shared_ptr<AdvertsService> advertsService,
                      std::shared_ptr<SettingsPresenter> settingsPresenter);

    void Start() override;
    void Dispose() override;

    void OnPlayButtonClicked();
    void OnPrivacyButtonClicked();

private:
    std::shared_ptr<MainMenuView> _view;
    std::shared_ptr<SceneService> _sceneService;
    std::shared_ptr<AdvertsService> _advertsService;
    // Shared ownership keeps the target alive with this presenter, since the Settings click is
    // connected to its raw pointer.
    std::shared_ptr<SettingsPresenter> _settingsPresenter;
    // One entry for each button found by Start, so at most three after one call.
    std::vector<engine::Subscription> _buttons;
};

}  // namespace game
