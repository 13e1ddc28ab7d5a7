#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/shop/RegressionViews.h"

namespace game {

// On each death of the local player, fills the death screen with the upgrades a game over
// takes back, or hides them while the player can still be revived.
class UIRegressionPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<ProgressionService, RegressionView, IPlayerFacade>;

    UIRegressionPresenter(std::shared_ptr<ProgressionService> service, std::shared_ptr<RegressionView> view,
                          std::shared_ptr<IPlayerFacade> player);

    void Dispose() override { _dead.Reset(); }

private:
    void OnDead();

    std::shared_ptr<ProgressionService> _service;
    std::shared_ptr<RegressionView> _view;
    std::shared_ptr<IPlayerFacade> _player;
    engine::Subscription _dead;
};

}  // namespace game
