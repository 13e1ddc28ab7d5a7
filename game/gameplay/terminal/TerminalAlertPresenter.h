#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/gameplay/terminal/TerminalAlertView.h"
#include "game/gameplay/terminal/TerminalFeatureData.h"

namespace game {

// The alert of a purchase or upgrade the wallet cannot pay: its sound every time, its
// animation unless it is already showing.
class TerminalAlertPresenter {
public:
    using Inject = engine::di::Inject<TerminalAlertView, TerminalFeatureData, ReactionsService>;

    TerminalAlertPresenter(std::shared_ptr<TerminalAlertView> view, std::shared_ptr<TerminalFeatureData> data,
                           std::shared_ptr<ReactionsService> reactions);

    void Show();

private:
    std::shared_ptr<TerminalAlertView> _view;
    std::shared_ptr<TerminalFeatureData> _data;
    std::shared_ptr<ReactionsService> _reactions;
};

}  // namespace game
