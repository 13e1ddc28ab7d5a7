/*
 * Forwards Show to the terminal menu and hides that menu on the player's death, through a
 * subscription that lasts until Dispose.
 */
#include "game/gameplay/terminal/TerminalFeature.h"

#include <utility>

namespace game {

TerminalFeature::TerminalFeature(std::shared_ptr<TerminalPresenter> menu,
                                 std::shared_ptr<IPlayerFacade> player)
    : _menu(std::move(menu)), _player(std::move(player)) {
    _dead = _player->OnDeadEvent().Connect(this, &TerminalFeature::OnPlayerDead);
}

void TerminalFeature::Show() { _menu->Show(); }

void TerminalFeature::OnPlayerDead() { _menu->Hide(); }

}  // namespace game
