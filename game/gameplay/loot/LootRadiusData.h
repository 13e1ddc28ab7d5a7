#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/loot/LootSystemData.h"

namespace game {

class LootRadiusView;
class UnitData;
class UnitView;

// One spawn circle as the loot system sees it: where it was, how many items it allows, which
// of its spawned items still exist and how likely each kind of item is in it.
class LootRadiusData {
public:
    LootRadiusData(const LootRadiusView& view, int32_t capacity);

    // No duplicates; removing a view that is not there does nothing.
    void AddItem(UnitView& view);
    void RemoveItem(const UnitView& view);
    int32_t ItemsCount() const { return static_cast<int32_t>(_items.size()); }

    // Keeps, per kind of item, the lowest weight any covering zone gives it.
    void Update(const LootWeightData& weightData);
    int32_t GetWeightsCount() const { return static_cast<int32_t>(_cache.size()); }
    // The collected weights, ascending.
    void Bake();

    float GetInnerRadius() const { return _innerRadius; }
    float GetOuterRadius() const { return _outerRadius; }
    const std::vector<LootWeightData>& GetWeights() const { return _weights; }
    const engine::Vector3& GetPosition() const { return _position; }
    int32_t Capacity() const { return _capacity; }

private:
    engine::Ref<const LootRadiusView> _view;
    int32_t _capacity = 0;
    engine::Vector3 _position;
    // Read once: the marker may go before the system does.
    float _innerRadius = 0.0f;
    float _outerRadius = 0.0f;
    std::vector<engine::Ref<UnitView>> _items;
    // Keyed by the item's unit; in the order first seen, so baking does not depend on hashing.
    std::unordered_map<const UnitData*, size_t> _cacheIndex;
    std::vector<LootWeightData> _cache;
    std::vector<LootWeightData> _weights;
};

}  // namespace game
