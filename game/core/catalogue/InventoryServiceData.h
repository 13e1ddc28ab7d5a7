#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/units/UnitData.h"

namespace game {

// What a kind of carriable item weighs, is worth and looks like in the HUD.
struct InventoryItem {
    engine::AssetRef<UnitData> unit;
    // The sprite shown in the HUD slot.
    std::string icon;
    // The sale value at the market.
    int32_t value = 0;
    // Added to the carrier's weight.
    float weight = 0.0f;
    bool isTwoHanded = false;

    const UnitData* Unit() const { return unit.Get(); }
    const std::string& Icon() const { return icon; }
    int32_t Value() const { return value; }
    float Weight() const { return weight; }
    bool IsTwoHanded() const { return isTwoHanded; }

    ENGINE_FIELDS(InventoryItem, unit, icon, value, weight, isTwoHanded)
};

class InventoryServiceData : public engine::DataAsset {
public:
    int32_t playerInventoryCapacity = 4;
    std::vector<InventoryItem> items;

    int32_t PlayerInventoryCapacity() const { return playerInventoryCapacity; }
    const std::vector<InventoryItem>& Items() const { return items; }

    ENGINE_FIELDS(InventoryServiceData, playerInventoryCapacity, items)
};

}  // namespace game
