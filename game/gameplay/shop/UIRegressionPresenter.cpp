/*
 * Refreshes the three regression rows whenever the local player's death event fires. The
 * constructor's subscription leads to OnDead, which either hides the rows or passes each stat's
 * regression from the service to Fill. A missing row or text is skipped, while the service, view
 * and player must not be null.
 */
#include "game/gameplay/shop/UIRegressionPresenter.h"

#include <cmath>
#include <string>
#include <utility>

#include "game/core/localization/LnFormat.h"
#include "game/core/presenters/PlayerPresenter.h"

namespace game {

namespace {

// Rounds up, so 62.1 reads as 63 and a small positive remainder does not show as 0.
std::string Whole(float value) { return std::to_string(static_cast<long long>(std::ceil(value))); }

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void Hide(RegressionItemView* item) {
    if (item) item->Hide();
}

void Fill(RegressionItemView* item, const ProgressionResult& previous) {
    if (!item) return;
    // Without both pointers there are no numbers to read, so the row is hidden instead of keeping
    // an earlier death's text.
    if (!previous.Progression || !previous.Stats) {
        item->Hide();
        return;
    }
    SetText(item->Level(), LnFormat::LevelNum(previous.Level));
    SetText(item->CurrentValue(), Whole(previous.Stats->GetMax()));
    SetText(item->PreviousValue(), Whole(previous.Progression->value));
    item->Show();
}

}  // namespace

UIRegressionPresenter::UIRegressionPresenter(std::shared_ptr<ProgressionService> service,
                                             std::shared_ptr<RegressionView> view,
                                             std::shared_ptr<IPlayerFacade> player)
    : _service(std::move(service)), _view(std::move(view)), _player(std::move(player)) {
    _dead = _player->OnDeadEvent().Connect([this] { OnDead(); });
}

void UIRegressionPresenter::OnDead() {
    const auto presenter = _player->GetPlayerPresenter();
    // A missing presenter counts as no game over.
    if (!presenter || !presenter->IsGameOver()) {
        Hide(_view->Oxygen());
        Hide(_view->Energy());
        Hide(_view->Stamina());
        return;
    }
    Fill(_view->Oxygen(), _service->GetOxygenRegression());
    Fill(_view->Stamina(), _service->GetStaminaRegression());
    Fill(_view->Energy(), _service->GetEnergyRegression());
}

}  // namespace game
