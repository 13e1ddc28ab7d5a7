/*
 * Keeps the numbers of one upgrade row and mirrors them into its view. The setters store first and
 * write to the view second, so the getters answer even without a view. The two state methods
 * switch the same four elements in opposite directions, and a press of the button travels through
 * OnClick to OnUpgradeEvent.
 */
#include "game/gameplay/terminal/ProgressionItemPresenter.h"

#include <string>
#include <utility>

#include "engine/math/Math.h"
#include "game/core/localization/LnFormat.h"

namespace game {

namespace {

void Write(engine::ui::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the text's whole game object, so anything placed under it goes too.
void SetActive(engine::ui::Text* text, bool active) {
    if (text) text->GetGameObject().SetActive(active);
}

void SetInteractable(engine::ui::Button* button, bool value) {
    if (button) button->SetInteractable(value);
}

}  // namespace

// A row missing from the scene keeps its numbers and shows nothing.
ProgressionItemPresenter::ProgressionItemPresenter(std::shared_ptr<ProgressionItemView> view)
    : _view(std::move(view)) {
    // With no view or button the subscription stays empty and OnUpgradeEvent is not raised by a
    // click.
    if (engine::ui::Button* button = _view ? _view->UpgradeButton() : nullptr)
        _click = button->OnClick.Connect(this, &ProgressionItemPresenter::OnClick);
}

void ProgressionItemPresenter::SetCost(int32_t cost) {
    _cost = cost;
    if (_view) Write(_view->CostText(), LnFormat::Money(cost));
}

void ProgressionItemPresenter::SetLevel(int32_t level) {
    _level = level;
    if (_view) Write(_view->LevelText(), LnFormat::LevelNum(level));
}

void ProgressionItemPresenter::SetValues(float current, float next) {
    _current = current;
    _next = next;
    if (!_view) return;
    // Only the display is rounded: 112.5 shows as 113 while GetCurrent still returns 112.5.
    Write(_view->MaxPreviousText(), std::to_string(engine::Mathf::CeilToInt(current)));
    Write(_view->MaxNextText(), std::to_string(engine::Mathf::CeilToInt(next)));
}

// Leaves the stored cost and values as they are; only the view changes.
void ProgressionItemPresenter::SetMaximumState() {
    if (!_view) return;
    SetActive(_view->ValuesContainer(), false);
    SetActive(_view->MaximumContainer(), true);
    SetActive(_view->CostText(), false);
    SetInteractable(_view->UpgradeButton(), false);
}

// Undoes each switch of SetMaximumState, so a row can move between the states in either order.
void ProgressionItemPresenter::SetUpgradableState() {
    if (!_view) return;
    SetActive(_view->ValuesContainer(), true);
    SetActive(_view->MaximumContainer(), false);
    SetActive(_view->CostText(), true);
    SetInteractable(_view->UpgradeButton(), true);
}

}  // namespace game
