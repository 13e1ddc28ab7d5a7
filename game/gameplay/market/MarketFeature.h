#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/core/units/IUnitListeners.h"
#include "game/gameplay/market/IMarketFeature.h"

namespace game {

class DatabaseService;
class GameService;
class IDespawnService;
class IntStatsModel;
class ItemModel;
class ItemPresenter;
class ItemRegister;
class IWalletService;
class LootSystem;
class MarketPresenter;
class UnitService;
class UnitView;
template <class T>
class IStats;

// Turns the items lying in the market zone into money. It keeps their worth in the game's
// "cost" stat and, apart, the part of it that is spawned loot and counts towards the quota.
class MarketFeature final : public IMarketFeature,
                            public engine::IDisposable,
                            public IUnitUnregisterListener<ItemPresenter> {
public:
    using Inject = engine::di::Inject<GameService, MarketPresenter, UnitService, DatabaseService,
                                      IDespawnService, LootSystem, IWalletService>;

    MarketFeature(std::shared_ptr<GameService> gameService, std::shared_ptr<MarketPresenter> marketPresenter,
                  std::shared_ptr<UnitService> unitService, std::shared_ptr<DatabaseService> databaseService,
                  std::shared_ptr<IDespawnService> despawnService, std::shared_ptr<LootSystem> lootSystem,
                  std::shared_ptr<IWalletService> walletService);

    engine::Event<MarketPresenter&, int, int>& OnSoldEvent() override { return _onSold; }
    engine::Event<int>& OnProfitIncrementEvent() override { return _onProfitIncrement; }
    engine::Event<const engine::Vector3&>& OnSellReactionEvent() override { return _onSellReaction; }
    // One sold item was spawned loot.
    engine::Event<ItemModel&, int> OnProfitableItemSellEvent;

    void Sell() override;
    void Dispose() override;

    // A counted item destroyed by other means than a sale leaves the count with its unit.
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) override;

    // The pending profit of the items counted now.
    int32_t PendingProfit() const { return _quota; }
    size_t CountedItems() const { return _items.size(); }

private:
    // Whether an item is spawned loot is read when it enters: it cannot change while the item
    // is registered, and the loot system forgets it before this feature hears it unregister.
    struct Counted {
        std::shared_ptr<ItemModel> item;
        bool loot = false;
    };
    struct Watched {
        std::shared_ptr<ItemModel> item;
        engine::Subscription changed;
    };

    void OnItemAdded(UnitView& view);
    void AddItem(UnitView& view, const std::shared_ptr<ItemModel>& model);
    void OnItemRemoved(UnitView& view);
    void RemoveItem(const ItemModel& model);
    void Subscribe(const std::shared_ptr<ItemModel>& model);
    void Unsubscribe(const ItemModel& model);
    void OnItemOwnerChanged(IStats<bool>& owned);
    void DisposeOwnedStates();
    bool IsCounted(const ItemModel& model) const;
    int32_t ValueOf(const ItemModel& model) const;

    std::shared_ptr<MarketPresenter> _marketPresenter;
    std::shared_ptr<DatabaseService> _databaseService;
    std::shared_ptr<IDespawnService> _despawnService;
    std::shared_ptr<LootSystem> _lootSystem;
    std::shared_ptr<IWalletService> _walletService;
    std::shared_ptr<ItemRegister> _itemsRegister;
    std::vector<Counted> _items;
    std::unordered_map<const IStats<bool>*, Watched> _ownedStates;
    std::shared_ptr<IntStatsModel> _cost;
    int32_t _quota = 0;
    engine::Event<MarketPresenter&, int, int> _onSold;
    engine::Event<int> _onProfitIncrement;
    engine::Event<const engine::Vector3&> _onSellReaction;
    engine::Subscription _itemAdded;
    engine::Subscription _itemRemoved;
    bool _listening = false;
};

}  // namespace game
