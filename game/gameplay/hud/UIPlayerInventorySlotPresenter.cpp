/*
 * Ties one slot's item to its view: the icon object is shown while an item is held, and the two
 * looks are run on request. The view can be destroyed before this object, so each call after
 * construction checks it or goes through a Ref.
 */
#include "game/gameplay/hud/UIPlayerInventorySlotPresenter.h"

namespace game {

UIPlayerInventorySlotPresenter::UIPlayerInventorySlotPresenter(
    std::shared_ptr<UIPlayerInventorySlotView> view)
    : _view(std::move(view)) {
    if (engine::ui::Image* icon = _view->Icon()) _iconGo = icon->GetGameObject();
    if (engine::ui::Button* button = _view->Button())
        _click = button->OnClick.Connect(this, &UIPlayerInventorySlotPresenter::OnSlotClicked);
}

void UIPlayerInventorySlotPresenter::SetItem(const std::shared_ptr<ItemModel>& item,
                                             const InventoryItem& inventoryItem) {
    // Stored before the view is touched, so IsEmpty and GetItem stay right even when there is
    // nothing left to draw on.
    _item = item;
    if (engine::ui::Image* icon = _view->IsDestroyed() ? nullptr : _view->Icon())
        icon->SetSprite(inventoryItem.Icon());
    if (engine::GameObject* iconGo = _iconGo.Get()) iconGo->SetActive(true);
}

void UIPlayerInventorySlotPresenter::Clear() {
    _item = nullptr;
    // Only the object is hidden; the old sprite stays until SetItem replaces it.
    if (engine::GameObject* iconGo = _iconGo.Get()) iconGo->SetActive(false);
}

void UIPlayerInventorySlotPresenter::SetSelectedState() {
    if (AbstractRunnable* state = _view->IsDestroyed() ? nullptr : _view->SelectedState()) state->Run();
}

void UIPlayerInventorySlotPresenter::SetDeselectedState() {
    if (AbstractRunnable* state = _view->IsDestroyed() ? nullptr : _view->UnselectedState()) state->Run();
}

}  // namespace game
