/*
 * Keeps the running worth of the items in the market zone and turns it into money on a sale. The
 * zone's events add and remove items; an item also leaves when its owned state becomes true or its
 * unit is unregistered. The counted items, their watched states, the cost and the quota describe
 * the same set, so AddItem and RemoveItem change them together, while Sell empties them in one go.
 * The quota is the part of the cost that comes from spawned loot.
 */
#include "game/gameplay/market/MarketFeature.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/stats/IntStatsModel.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/flow/IDespawnService.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/market/MarketPresenter.h"
#include "game/gameplay/wallet/IWalletService.h"

namespace game {

MarketFeature::MarketFeature(std::shared_ptr<GameService> gameService,
                             std::shared_ptr<MarketPresenter> marketPresenter,
                             std::shared_ptr<UnitService> unitService,
                             std::shared_ptr<DatabaseService> databaseService,
                             std::shared_ptr<IDespawnService> despawnService,
                             std::shared_ptr<LootSystem> lootSystem,
                             std::shared_ptr<IWalletService> walletService)
    : _marketPresenter(std::move(marketPresenter)),
      _databaseService(std::move(databaseService)),
      _despawnService(std::move(despawnService)),
      _lootSystem(std::move(lootSystem)),
      _walletService(std::move(walletService)),
      _itemsRegister(unitService->GetItems()),
      _cost(gameService->GetCost()) {
    _itemAdded = _marketPresenter->OnItemAddedEvent.Connect(this, &MarketFeature::OnItemAdded);
    _itemRemoved = _marketPresenter->OnItemRemovedEvent.Connect(this, &MarketFeature::OnItemRemoved);
    _itemsRegister->AddListener(static_cast<IUnitUnregisterListener<ItemPresenter>&>(*this));
    _listening = true;
}

// Compares addresses, so two items of the same kind count separately.
bool MarketFeature::IsCounted(const ItemModel& model) const {
    return std::any_of(_items.begin(), _items.end(),
                       [&](const Counted& c) { return c.item.get() == &model; });
}

// Needs an item the catalogue knows: the event handlers check that first, and a counted item
// passed the check when it was added.
int32_t MarketFeature::ValueOf(const ItemModel& model) const {
    return _databaseService->GetInventoryItem(model).Value();
}

void MarketFeature::OnItemAdded(UnitView& view) {
    if (!_itemsRegister->ContainsPresenter(&view)) return;
    const std::shared_ptr<ItemModel>& model = _itemsRegister->GetModel(view);
    // A repeated event for a counted item stops here, so its worth is not added twice.
    if (IsCounted(*model) || !_databaseService->HasInventoryItem(*model)) return;
    AddItem(view, model);
}

// The loot flag is stored with the item, so removal takes back the same share even if the loot
// system has forgotten the view by then. Loot worth 50 and a bought item worth 30 make a cost of
// 80 and a quota of 50.
void MarketFeature::AddItem(UnitView& view, const std::shared_ptr<ItemModel>& model) {
    const int32_t value = ValueOf(*model);
    _cost->Increment(value);
    const bool loot = _lootSystem->IsLoot(view);
    if (loot) _quota += value;
    _items.push_back({model, loot});
    _marketPresenter->SetCost(_cost->GetValue());
    Subscribe(model);
}

void MarketFeature::OnItemRemoved(UnitView& view) {
    if (!_itemsRegister->ContainsPresenter(&view)) return;
    const std::shared_ptr<ItemModel>& model = _itemsRegister->GetModel(view);
    if (!IsCounted(*model) || !_databaseService->HasInventoryItem(*model)) return;
    RemoveItem(*model);
}

void MarketFeature::RemoveItem(const ItemModel& model) {
    const auto it =
        std::find_if(_items.begin(), _items.end(), [&](const Counted& c) { return c.item.get() == &model; });
    // Makes a second removal harmless when several triggers report the same item.
    if (it == _items.end()) return;
    // Held past the erase: the list may own the last reference.
    const Counted counted = *it;
    const int32_t value = ValueOf(*counted.item);
    _cost->Decrement(value);
    if (counted.loot) _quota -= value;
    _items.erase(it);
    _marketPresenter->SetCost(_cost->GetValue());
    Unsubscribe(*counted.item);
}

void MarketFeature::Subscribe(const std::shared_ptr<ItemModel>& model) {
    if (!ContainerExtensions::HasOwnedState(model->stats)) return;
    const std::shared_ptr<BoolStatsModel>& owned = ContainerExtensions::GetOwnedState(model->stats);
    // The change event passes back the state and not the item, so the state's address is the key
    // that leads OnItemOwnerChanged to the item.
    const IStats<bool>* key = owned.get();
    if (_ownedStates.count(key)) return;
    Watched watched;
    watched.item = model;
    watched.changed = owned->OnChangedEvent.Connect(this, &MarketFeature::OnItemOwnerChanged);
    _ownedStates.emplace(key, std::move(watched));
}

void MarketFeature::Unsubscribe(const ItemModel& model) {
    std::erase_if(_ownedStates, [&](const auto& entry) { return entry.second.item.get() == &model; });
}

void MarketFeature::OnItemOwnerChanged(IStats<bool>& owned) {
    // Losing an owner does not count the item again; that takes an added event from the zone.
    if (!owned.GetValue()) return;
    const auto it = _ownedStates.find(&owned);
    if (it == _ownedStates.end()) return;
    // A copy, because RemoveItem erases the map entry that holds this pointer and leaves the
    // iterator invalid.
    const std::shared_ptr<ItemModel> item = it->second.item;
    RemoveItem(*item);
}

void MarketFeature::OnUnitUnregistered(UnitView&, const std::shared_ptr<ItemPresenter>& presenter) {
    // Told while the unit's lookups still answer, so its worth and loot flag are still known.
    if (presenter && presenter->Model && IsCounted(*presenter->Model)) RemoveItem(*presenter->Model);
}

// Cuts the connections but leaves the entries; both callers clear the map themselves.
void MarketFeature::DisposeOwnedStates() {
    for (auto& [_, watched] : _ownedStates) watched.changed.Reset();
}

// With loot worth 50 and a bought item worth 30, the wallet gains 80, the sold event reports 2
// items and 80, and the profit event reports 50.
void MarketFeature::Sell() {
    if (_cost->GetValue() <= 0) return;
    // Comes first so that an owner change during the sale cannot call RemoveItem and lower the
    // cost before it is paid out.
    DisposeOwnedStates();
    // The units go later (at the end of the frame), so the list is walked as it stood.
    const std::vector<Counted> sold = _items;
    for (const Counted& counted : sold) {
        ItemModel& item = *counted.item;
        try {
            if (!_itemsRegister->ContainsPresenter(&item)) continue;
            UnitView* view = _itemsRegister->GetPresenter(item)->GetView();
            if (!view) continue;
            // Raised before the destroy request, while the item is still registered.
            if (counted.loot) OnProfitableItemSellEvent.Raise(item, ValueOf(item));
            _despawnService->Destroy(*view);
        } catch (...) {
            // One item that fails to go must not leave the others unsold.
            engine::LogCurrentException("[MarketFeature] Selling an item");
        }
    }
    // Read before the list is cleared, as the sold event needs it.
    const int count = static_cast<int>(_items.size());
    // Emptied before the units go, so their later unregistering finds nothing counted and does not
    // subtract their worth again.
    _items.clear();
    _ownedStates.clear();
    _marketPresenter->SetCost(0);
    const int32_t cost = _cost->GetValue();
    _walletService->Increment(cost);
    _onSold.Raise(*_marketPresenter, count, cost);
    _onProfitIncrement.Raise(_quota);
    _onSellReaction.Raise(_marketPresenter->GetTransform().GetPosition());
    // Reset after the events, so listeners that read the shared cost still see the sum that was
    // sold.
    _cost->Change(0);
    _quota = 0;
}

void MarketFeature::Dispose() {
    DisposeOwnedStates();
    _items.clear();
    _ownedStates.clear();
    _itemAdded.Reset();
    _itemRemoved.Reset();
    // The flag lets a second call pass without removing the listener twice.
    if (_listening) {
        _itemsRegister->RemoveListener(static_cast<IUnitUnregisterListener<ItemPresenter>&>(*this));
        _listening = false;
    }
}

}  // namespace game
