#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/routines/Routine.h"
#include "game/core/units/IUnitListeners.h"
#include "game/gameplay/loot/LootRadiusData.h"
#include "game/gameplay/loot/LootSystemData.h"
#include "game/gameplay/loot/LootViews.h"

namespace game {

class CoroutinesService;
class InventoryDatabaseService;
class ISpawnService;
class ItemPresenter;
class ItemRegister;
class PlacementService;
class PlayerRegister;
class ProgressionService;
class UnitService;
class UnitView;

// Fills the dungeon with loot over time: every checkRate seconds, while the world's items are
// worth less than the crew's tier allows, it spawns items into the level's circles until the
// tier's budget is spent. It remembers what it spawned, so that the market can tell loot from
// bought items and a circle holds only so many.
class LootSystem final : public engine::di::ITickable,
                         public engine::IDisposable,
                         public IUnitUnregisterListener<ItemPresenter> {
public:
    using Inject =
        engine::di::Inject<ISpawnService, PlacementService, UnitService, CoroutinesService,
                           InventoryDatabaseService, LootSystemData, LootSystemView, ProgressionService>;

    // Draws that may fail in a row before a check gives up: a level whose circles are all full,
    // or whose points all lie too close to the last spawn, would otherwise never finish.
    static constexpr int MaxFailedDraws = 1000;

    LootSystem(std::shared_ptr<ISpawnService> spawnService,
               std::shared_ptr<PlacementService> placementService, std::shared_ptr<UnitService> unitService,
               std::shared_ptr<CoroutinesService> coroutinesService,
               std::shared_ptr<InventoryDatabaseService> inventoryDatabase,
               std::shared_ptr<LootSystemData> data, std::shared_ptr<LootSystemView> view,
               std::shared_ptr<ProgressionService> progressionService);

    void Tick() override;
    // Whether the view is an item this system spawned that still exists.
    bool IsLoot(const UnitView& view) const;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) override;
    void Dispose() override;

    // An item allowance of a circle, before the spawner's own density test.
    int32_t GetMaxLootCount(float innerRadius, float outerRadius) const;
    const std::vector<LootRadiusData>& Circles() const { return _radiusItems; }
    // The circles a zone covers; none when it covers none.
    const std::vector<size_t>* CirclesOf(const LootZoneData& zone) const;

private:
    static engine::Routine CheckLootRoutine(LootSystem* system);
    void Build();
    void AddToZone(size_t circle, const LootWeightView& zone);
    void CheckLoot();
    // Spawns into the tier's zones until `budget` (lowered by each item's worth) is spent or no
    // draw succeeds; answers how many items it spawned.
    int SpawnLoot(const LootExperienceData& tier, int64_t& budget);
    const LootExperienceData* TierFor(float skill) const;
    int64_t WorldWorth() const;
    bool IsFull(const LootRadiusData& circle) const;
    float DrawRadius(const LootRadiusData& circle) const;
    engine::Vector3 NearestWalkable(const engine::Vector3& point) const;

    std::shared_ptr<ISpawnService> _spawnService;
    std::shared_ptr<PlacementService> _placementService;
    std::shared_ptr<CoroutinesService> _coroutinesService;
    std::shared_ptr<LootSystemData> _data;
    std::shared_ptr<LootSystemView> _view;
    std::shared_ptr<ProgressionService> _progressionService;
    std::shared_ptr<ItemRegister> _itemsRegister;
    std::shared_ptr<PlayerRegister> _playerRegister;
    std::shared_ptr<InventoryDatabaseService> _inventoryDatabase;
    double _nextCheckTime = 0.0;
    // A sorted copy: the asset's own list is shared with every scene that reads it.
    std::vector<std::shared_ptr<LootExperienceData>> _experiences;
    std::unordered_map<const UnitView*, size_t> _cachedItems;
    std::vector<LootRadiusData> _radiusItems;
    std::unordered_map<const LootZoneData*, std::vector<size_t>> _zonedRadiusItems;
    bool _listening = false;
};

}  // namespace game
