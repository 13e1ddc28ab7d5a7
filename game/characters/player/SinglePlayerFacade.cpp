/*
 * Hands the player control and respawn view to SetPlayer, reading the control from the member
 * because the parameter was moved from.
 */
#include "game/characters/player/SinglePlayerFacade.h"

namespace game {

SinglePlayerFacade::SinglePlayerFacade(std::shared_ptr<ILocalPlayer> player,
                                       std::shared_ptr<RespawnView> respawnView)
    : _playerLifetime(std::move(player)) {
    SetPlayer(_playerLifetime.get(), respawnView.get());
}

}  // namespace game
