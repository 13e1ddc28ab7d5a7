/*
 * Gathers one spawn circle's item weights and tracks its living items. Update collects weights
 * while zones are matched, and Bake then copies them, sorted, into the list that draws read, so a
 * later Update stays unseen until the next Bake.
 */
#include "game/gameplay/loot/LootRadiusData.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "game/core/units/UnitView.h"
#include "game/core/utils/SortingUtils.h"
#include "game/gameplay/loot/LootViews.h"

namespace game {

LootRadiusData::LootRadiusData(const LootRadiusView& view, int32_t capacity)
    : _view(&view),
      _capacity(capacity),
      _position(view.GetTransform().GetPosition()),
      _innerRadius(view.InnerRadius()),
      _outerRadius(view.OuterRadius()) {}

void LootRadiusData::AddItem(UnitView& view) {
    if (std::find(_items.begin(), _items.end(), &view) == _items.end()) _items.emplace_back(&view);
}

// One call may drop several entries, since dead references go along with the given view.
void LootRadiusData::RemoveItem(const UnitView& view) {
    // A unit is told gone while its object is being destroyed, so compare addresses, not liveness.
    std::erase_if(_items, [&](const engine::Ref<UnitView>& item) { return item.Get() == &view || !item; });
}

void LootRadiusData::Update(const LootWeightData& weightData) {
    const UnitData* unit = weightData.item.Unit();
    const auto found = _cacheIndex.find(unit);
    if (found == _cacheIndex.end()) {
        // The size before the push is the new entry's slot, so the index is written first.
        _cacheIndex.emplace(unit, _cache.size());
        _cache.push_back(weightData);
    } else if (weightData.weight < _cache[found->second].weight) {
        // Weights 5, 3, 4 for one unit leave 3.
        _cache[found->second] = weightData;
    }
}

void LootRadiusData::Bake() {
    _weights = _cache;
    SortingUtils::SortByWeights(_weights);
}

}  // namespace game
