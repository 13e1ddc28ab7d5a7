#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/gameplay/hud/UIPlayerInventorySlotPresenter.h"
#include "game/gameplay/hud/UIPlayerInventoryView.h"

namespace game {

// The inventory strip: one slot per carried item in the order they were taken (an item keeps
// its slot until it leaves; a freed slot takes the next one), the selected slot, and the
// carried weight. Items beyond the last slot are carried but not shown. A click on a slot puts
// its item in the hands (an empty slot empties them) unless a two-handed item is carried.
class UIPlayerInventoryPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<UIPlayerInventoryView, IPlayerFacade, DatabaseService>;

    UIPlayerInventoryPresenter(std::shared_ptr<UIPlayerInventoryView> view,
                               std::shared_ptr<IPlayerFacade> player,
                               std::shared_ptr<DatabaseService> databaseService);

    void Dispose() override;

private:
    using Item = std::shared_ptr<ItemModel>;

    void OnSlotClicked(UIPlayerInventorySlotPresenter& slot);
    void OnItemAdded(const Item& item);
    void OnItemRemoved(const Item& item);
    void OnCurrentItemChanged(const Item& item);
    void SetupSlots(const std::shared_ptr<InventoryController>& inventory);
    void ClearSlots();
    // Puts the item into the first free slot; false when no slot is free.
    bool Show(const Item& item);
    void Select(const UIPlayerInventorySlotPresenter& selected);
    void UpdateWeight();
    UIPlayerInventorySlotPresenter* SlotOf(const Item& item);

    std::shared_ptr<UIPlayerInventoryView> _view;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<DatabaseService> _databaseService;
    std::vector<std::unique_ptr<UIPlayerInventorySlotPresenter>> _slots;
    std::shared_ptr<InventoryController> _inventory;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
