/*
 * Keeps the worth of the world's items near a target that depends on the number of players and
 * their skill. Construction sorts the tiers and matches circles to zones once; after that the
 * circles' weights stay fixed and only their item lists change. Tick starts a check at intervals,
 * which compares the world's worth with the tier and hands the difference to the spawn loop as a
 * budget. Each spawned item is recorded twice, in its circle and in _cachedItems, and both records
 * go when the item is unregistered.
 */
#include "game/gameplay/loot/LootSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/nav/NavMeshService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/catalogue/InventoryDatabaseService.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/core/utils/MathUtils.h"
#include "game/core/utils/SelectingUtils.h"
#include "game/core/utils/Vector3Extensions.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/shop/ProgressionService.h"

namespace game {

// Replaces both lists instead of adding to them, so repeated calls leave no duplicates.
void LootSystemView::Validate() {
    std::vector<LootRadiusView*> circles;
    GetGameObject().GetComponentsInChildren<LootRadiusView>(circles, true);
    items.assign(circles.begin(), circles.end());
    std::vector<LootWeightView*> found;
    GetGameObject().GetComponentsInChildren<LootWeightView>(found, true);
    zones.assign(found.begin(), found.end());
}

LootSystem::LootSystem(std::shared_ptr<ISpawnService> spawnService,
                       std::shared_ptr<PlacementService> placementService,
                       std::shared_ptr<UnitService> unitService,
                       std::shared_ptr<CoroutinesService> coroutinesService,
                       std::shared_ptr<InventoryDatabaseService> inventoryDatabase,
                       std::shared_ptr<LootSystemData> data, std::shared_ptr<LootSystemView> view,
                       std::shared_ptr<ProgressionService> progressionService)
    : _spawnService(std::move(spawnService)),
      _placementService(std::move(placementService)),
      _coroutinesService(std::move(coroutinesService)),
      _data(std::move(data)),
      _view(std::move(view)),
      _progressionService(std::move(progressionService)),
      _itemsRegister(unitService->GetItems()),
      _playerRegister(unitService->GetPlayers()),
      _inventoryDatabase(std::move(inventoryDatabase)) {
    for (const auto& tier : _data->experiences)
        if (tier.asset) _experiences.push_back(tier.asset);
    // TierFor takes the first tier that fits, which is the narrowest one only while the list
    // ascends by minSkillPercent.
    std::sort(_experiences.begin(), _experiences.end(),
              [](const auto& a, const auto& b) { return a->minSkillPercent < b->minSkillPercent; });
    _itemsRegister->AddListener(static_cast<IUnitUnregisterListener<ItemPresenter>&>(*this));
    _listening = true;
    Build();
}

// Divides the ring's area by that of one item and scales it by the density. With size 1.5, density
// 0.1 and radii 0 and 5, the outer ratio is 6.67, its square 44.4, and the count 4.44 rounds up to
// 5. The test for a circle smaller than one item comes first, so a radius of 0.5 gives 1 and not
// 0.
int32_t LootSystem::GetMaxLootCount(float innerRadius, float outerRadius) const {
    const float size = _data->lootSize;
    if (2.0f * outerRadius < size) return 1;
    if (outerRadius - innerRadius < size) return 0;
    const float outer = 2.0f * outerRadius / size;
    const float inner = 2.0f * innerRadius / size;
    const double count = std::ceil((outer * outer - inner * inner) * _data->lootDensity);
    // Written as a negation so that NaN, which a lootSize of 0 can lead to, also ends as 0.
    if (!(count > 0.0)) return 0;
    // Converting a double beyond the int32 range is undefined, so large counts are capped before
    // the cast.
    return count >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(count);
}

void LootSystem::Build() {
    // The scope may be built before the markers' object has awoken.
    _view->Validate();
    for (const auto& marker : _view->Items())
        if (const LootRadiusView* circle = marker.Get())
            _radiusItems.emplace_back(*circle, GetMaxLootCount(circle->InnerRadius(), circle->OuterRadius()));

    std::vector<const LootWeightView*> zones;
    for (const auto& marker : _view->Zones())
        if (const LootWeightView* zone = marker.Get(); zone && zone->Data()) zones.push_back(zone);

    for (const LootWeightView* zone : zones) {
        const engine::Vector3 centre = zone->GetTransform().GetPosition();
        // The circle's centre alone decides, whatever its radius. A circle may lie in several
        // zones and then gathers weights from each of them.
        for (size_t i = 0; i < _radiusItems.size(); ++i)
            if (Vector3Extensions::InDonut(_radiusItems[i].GetPosition(), centre, zone->InnerRadius(),
                                           zone->OuterRadius()))
                AddToZone(i, *zone);
    }
    // A circle no zone covers takes the weights of the zone whose ring comes nearest.
    for (size_t i = 0; i < _radiusItems.size(); ++i) {
        // The test is on weights, not on coverage, so a circle covered just by zones with empty
        // weight lists also comes here.
        if (_radiusItems[i].GetWeightsCount() > 0 || zones.empty()) continue;
        const LootWeightView* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (const LootWeightView* zone : zones) {
            // Measured to the outer edge: a zone 35 m away with radius 20 gives 15 and beats one
            // 30 m away with radius 10, which gives 20. A centre within the outer radius gives a
            // negative measure.
            const float measure = Vector3Extensions::DistancePlain(_radiusItems[i].GetPosition(),
                                                                   zone->GetTransform().GetPosition()) -
                                  zone->OuterRadius();
            // The first zone is taken whatever its measure, so nearest is set before it is
            // dereferenced below. On a tie the later zone wins.
            if (!nearest || measure <= best) {
                best = measure;
                nearest = zone;
            }
        }
        AddToZone(i, *nearest);
    }
    // Must follow both passes above, because draws read the baked list and not the collected one.
    for (LootRadiusData& circle : _radiusItems) circle.Bake();
}

// The map is keyed by the data asset, so markers that share an asset share one circle list.
// Listing a circle once keeps its chance in the draw equal to the others'; repeating the weights
// does no harm, as Update keeps the lowest.
void LootSystem::AddToZone(size_t circle, const LootWeightView& zone) {
    std::vector<size_t>& circles = _zonedRadiusItems[zone.Data().get()];
    if (std::find(circles.begin(), circles.end(), circle) == circles.end()) circles.push_back(circle);
    for (const LootWeightData& weight : zone.Data()->weights) _radiusItems[circle].Update(weight);
}

const std::vector<size_t>* LootSystem::CirclesOf(const LootZoneData& zone) const {
    const auto found = _zonedRadiusItems.find(&zone);
    return found == _zonedRadiusItems.end() ? nullptr : &found->second;
}

void LootSystem::Tick() {
    // Returns before the timer is touched, so the first check need not wait a full interval once
    // progression has loaded.
    if (!_progressionService->IsLoaded()) return;
    const double now = engine::Time::GameTime();
    if (now < _nextCheckTime) return;
    // Counted from now, not from the time that was due: with a rate of 30, a check at 31.2 sets
    // the next to 61.2, and a long frame causes no burst of checks.
    _nextCheckTime = now + _data->checkRate;
    _coroutinesService->StartCoroutine(CheckLootRoutine(this));
}

engine::Routine LootSystem::CheckLootRoutine(LootSystem* system) {
    // All of the check runs in the first step, inside the start.
    system->CheckLoot();
    co_return;
}

// With tiers at 25, 50 and 100, a skill of 30 gets the tier at 50. A skill above the last tier
// gets null, and the check then spawns nothing.
const LootExperienceData* LootSystem::TierFor(float skill) const {
    for (const auto& tier : _experiences)
        if (tier->minSkillPercent >= skill) return tier.get();
    return nullptr;
}

// Adds up every registered item that the catalogue knows, not just spawned loot, so other items
// also hold back new spawns.
int64_t LootSystem::WorldWorth() const {
    int64_t worth = 0;
    for (const auto& [view, presenter] : _itemsRegister->GetPresenters()) {
        const UnitData* unit = view->data.Get();
        if (_inventoryDatabase->HasItem(unit)) worth += _inventoryDatabase->GetItem(*unit).Value();
    }
    return worth;
}

// The allowance is scaled by the density once more: a capacity of 5 at density 0.1 gives a limit
// of 1, and the circle counts as full from its second item on.
bool LootSystem::IsFull(const LootRadiusData& circle) const {
    const double limit = std::ceil(static_cast<double>(_data->lootDensity) * circle.Capacity());
    return circle.ItemsCount() > limit;
}

float LootSystem::DrawRadius(const LootRadiusData& circle) const {
    const float half = _data->lootSize / 2.0f;
    if (circle.GetOuterRadius() <= half) return 0.0f;
    const float from = circle.GetInnerRadius() > 0.0f ? circle.GetInnerRadius() + half : 0.0f;
    return engine::Random::Current().Range(from, circle.GetOuterRadius() - half);
}

engine::Vector3 LootSystem::NearestWalkable(const engine::Vector3& point) const {
    // Without a navmesh (or ground near the point) the placement service still finds the floor.
    engine::Vector3 nearest = point;
    engine::nav::NavMeshService::Of(_view->GetApplication()).TryGetNearest(point, nearest);
    return nearest;
}

// Refilling starts at the lower bound and aims for the upper one. With 2 players, a minimum of 100
// and a maximum of 300, a worth of 150 is not above 200, so the budget is 600 - 150 = 450; a worth
// of 201 would spawn nothing.
void LootSystem::CheckLoot() {
    const int64_t players = static_cast<int64_t>(_playerRegister->Count());
    const LootExperienceData* tier = TierFor(_progressionService->GetSkill());
    if (!tier) return;
    const int64_t worth = WorldWorth();
    if (worth > players * tier->minLootValue) return;
    int64_t budget = players * tier->maxLootValue - worth;
    if (budget < 1 || tier->spawns.empty()) return;
    // SpawnLoot lowers the budget in place, so the starting value is kept to work out the spawned
    // worth for the log.
    const int64_t before = budget;
    const int spawned = SpawnLoot(*tier, budget);
    if (spawned > 0)
        engine::Log::Info("[LootSystem] Spawned " + std::to_string(spawned) + " items worth " +
                          std::to_string(before - budget));
}

// Each round draws a zone by weight, then one of its circles, a point in that circle and an item
// by the circle's weights. A draw that fails on the way starts again from the zone.
int LootSystem::SpawnLoot(const LootExperienceData& tier, int64_t& budget) {
    engine::Random& random = engine::Random::Current();
    engine::Vector3 last{0.0f, 100.0f, 0.0f};
    int failed = 0;
    int spawned = 0;
    while (budget >= 1) {
        // Counted before the outcome is known, so each continue below is a failure without further
        // bookkeeping; an item of positive value sets the count back to 0.
        if (failed++ >= MaxFailedDraws) {
            engine::Log::Warning("[LootSystem] Gave up spawning after " + std::to_string(MaxFailedDraws) +
                                 " draws that found no place; " + std::to_string(budget) +
                                 " of the budget left");
            return spawned;
        }
        const LootSpawnData& spawn = SelectingUtils::SelectOneByWeights(tier.spawns);
        const std::vector<size_t>* circles = spawn.zone.asset ? CirclesOf(*spawn.zone.asset) : nullptr;
        if (!circles || circles->empty()) continue;
        const size_t index =
            (*circles)[static_cast<size_t>(random.Range(0, static_cast<int32_t>(circles->size())))];
        LootRadiusData& circle = _radiusItems[index];
        if (IsFull(circle)) continue;
        const float radius = DrawRadius(circle);
        const engine::Vector3 candidate =
            NearestWalkable(circle.GetPosition() + MathUtils::RandomOnCircleRadius(radius));
        // Compares with the previous spawn of this check alone, so items further back in the
        // sequence may lie closer.
        if (engine::vec::Distance(candidate, last) < _data->minSpawnDistance) continue;
        if (circle.GetWeights().empty()) continue;
        const LootWeightData& weight = SelectingUtils::SelectOneByWeights(circle.GetWeights());
        const UnitData* unit = weight.item.Unit();
        if (!unit) continue;
        const engine::Quaternion rotation =
            engine::quat::AngleAxis(random.Range(0.0f, 360.0f), engine::Vector3{0, 1, 0});
        UnitView* item = _spawnService->Instantiate(*unit, candidate, rotation);
        // Ends the whole check instead of drawing again; items spawned so far stay recorded and
        // counted.
        if (!item) return spawned;
        engine::Transform& transform = item->GetTransform();
        const PlaceResult place = _placementService->TryGetPlace(transform, candidate);
        // Without a result the item stays where it was instantiated.
        if (place.HasResult) {
            transform.SetPosition(place.Position);
            transform.SetRotation(place.Rotation);
        }
        circle.AddItem(*item);
        _cachedItems[item] = index;
        const int32_t value =
            _inventoryDatabase->HasItem(unit) ? _inventoryDatabase->GetItem(*unit).Value() : 0;
        // An item worth nothing spends no budget: it counts as a failed draw, so that such items
        // (bounded by the circles' room anyway) cannot keep the check going.
        if (value > 0) failed = 0;
        ++spawned;
        // The last item may overshoot: a budget of 10 less a value of 40 leaves -30, which ends
        // the loop.
        budget -= value;
        last = transform.GetPosition();
    }
    return spawned;
}

bool LootSystem::IsLoot(const UnitView& view) const { return _cachedItems.count(&view) != 0; }

// Items that did not come from this system are not in the map and are ignored. Erasing the entry
// matters because the key is an address, which a later view could reuse and then pass for loot.
void LootSystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>&) {
    const auto found = _cachedItems.find(&view);
    if (found == _cachedItems.end()) return;
    _radiusItems[found->second].RemoveItem(view);
    _cachedItems.erase(found);
}

void LootSystem::Dispose() {
    if (!_listening) return;
    _itemsRegister->RemoveListener(static_cast<IUnitUnregisterListener<ItemPresenter>&>(*this));
    _listening = false;
}

}  // namespace game
