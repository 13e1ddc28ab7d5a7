/*
 * Drives one shop row: price, buy button and notice go out to the view, and button presses come
 * back as OnBuyEvent. Each view element is looked up at the moment of use and skipped when
 * missing.
 */
#include "game/gameplay/terminal/ShopItemPresenter.h"

#include <utility>

#include "game/core/localization/LnFormat.h"

namespace game {

ShopItemPresenter::ShopItemPresenter(std::shared_ptr<ShopItemView> view) : _view(std::move(view)) {
    if (engine::ui::Button* button = _view ? _view->BuyButton() : nullptr)
        _click = button->OnClick.Connect(this, &ShopItemPresenter::OnClick);
}

void ShopItemPresenter::SetCost(int32_t cost) {
    // Stored before the view is checked, so GetCost is right even for a row that shows nothing.
    _cost = cost;
    if (engine::ui::Text* text = _view ? _view->CostText() : nullptr) text->SetText(LnFormat::Money(cost));
}

void ShopItemPresenter::SetInteractable(bool value) {
    if (engine::ui::Button* button = _view ? _view->BuyButton() : nullptr) button->SetInteractable(value);
}

void ShopItemPresenter::SetNotice(const std::string& text) {
    if (engine::ui::Text* notice = _view ? _view->NoticeText() : nullptr) notice->SetText(text);
}

void ShopItemPresenter::SetNoticeActive(bool value) {
    if (engine::GameObject* notice = _view ? _view->Notice() : nullptr) notice->SetActive(value);
}

void ShopItemPresenter::Hide() {
    // Turns off the row's own object, which takes the button and notice with it.
    if (_view && !_view->IsDestroyed()) _view->GetGameObject().SetActive(false);
}

}  // namespace game
