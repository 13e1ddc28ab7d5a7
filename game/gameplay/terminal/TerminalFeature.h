#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/terminal/TerminalPresenter.h"

namespace game {

// The terminal as the rest of the game sees it: opened by interacting with it, closed when
// the local player dies.
class TerminalFeature final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<TerminalPresenter, IPlayerFacade>;

    TerminalFeature(std::shared_ptr<TerminalPresenter> menu, std::shared_ptr<IPlayerFacade> player);

    // Opens the main screen.
    void Show();
    void Dispose() override { _dead.Reset(); }

private:
    void OnPlayerDead();

    std::shared_ptr<TerminalPresenter> _menu;
    std::shared_ptr<IPlayerFacade> _player;
    engine::Subscription _dead;
};

}  // namespace game
