#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/characters/player/MultiPlayerFacade.h"

namespace game {

// The single-player facade: bound from its construction to the scene's own player control.
// The scope that builds it keeps the control alive at least as long (it is a dependency).
class SinglePlayerFacade final : public MultiPlayerFacade {
public:
    using Inject = engine::di::Inject<ILocalPlayer, RespawnView>;

    SinglePlayerFacade(std::shared_ptr<ILocalPlayer> player, std::shared_ptr<RespawnView> respawnView);

private:
    // Keeps the control alive while the facade listens to it.
    std::shared_ptr<ILocalPlayer> _playerLifetime;
};

}  // namespace game
