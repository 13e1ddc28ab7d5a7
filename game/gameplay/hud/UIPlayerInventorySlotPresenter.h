/*
 * Holds the state of one strip slot and passes its button's clicks on to the owner of the strip.
 * The held item alone decides whether the slot is free; the selected look is not remembered here.
 */
#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/units/UnitModel.h"
#include "game/gameplay/hud/UIPlayerInventorySlotView.h"

namespace game {

// One slot of the strip: the item it shows, if any, and the click that asks for it.
class UIPlayerInventorySlotPresenter final : public engine::IDisposable {
public:
    explicit UIPlayerInventorySlotPresenter(std::shared_ptr<UIPlayerInventorySlotView> view);

    // Carries the slot itself, so one handler can serve the whole strip.
    engine::Event<UIPlayerInventorySlotPresenter&> OnClickedEvent;

    void SetItem(const std::shared_ptr<ItemModel>& item, const InventoryItem& inventoryItem);
    void Clear();
    void SetSelectedState();
    void SetDeselectedState();
    bool IsEmpty() const { return _item == nullptr; }
    // The reference follows later SetItem and Clear calls; copy it before doing anything that may
    // trigger them.
    const std::shared_ptr<ItemModel>& GetItem() const { return _item; }
    void Dispose() override { _click.Reset(); }

private:
    void OnSlotClicked() { OnClickedEvent.Raise(*this); }

    std::shared_ptr<UIPlayerInventorySlotView> _view;
    // Kept apart from the view so that the icon can be hidden without asking the view for it.
    engine::Ref<engine::GameObject> _iconGo;
    std::shared_ptr<ItemModel> _item;
    engine::Subscription _click;
};

}  // namespace game
