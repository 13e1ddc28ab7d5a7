/*
 * Plays the alert reaction, then asks the view to show itself. The sound comes first and does not
 * depend on the view, so repeated calls are heard even while the animation is still running.
 */
#include "game/gameplay/terminal/TerminalAlertPresenter.h"

#include <utility>

namespace game {

TerminalAlertPresenter::TerminalAlertPresenter(std::shared_ptr<TerminalAlertView> view,
                                               std::shared_ptr<TerminalFeatureData> data,
                                               std::shared_ptr<ReactionsService> reactions)
    : _view(std::move(view)), _data(std::move(data)), _reactions(std::move(reactions)) {}

void TerminalAlertPresenter::Show() {
    _reactions->React(_data->alertReaction);
    if (!_view->IsDestroyed()) _view->Show();
}

}  // namespace game
