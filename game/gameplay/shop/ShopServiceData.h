#pragma once

#include <cstdint>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/units/UnitData.h"

namespace game {

// The price of one thing the terminal sells.
struct ShopItemData {
    int32_t cost = 0;

    ENGINE_FIELDS(ShopItemData, cost)
};

// What the terminal's shop sells, at what price, and what the food restores.
class ShopServiceData : public engine::DataAsset {
public:
    ShopItemData flashlightItem;
    ShopItemData tunaItem;
    ShopItemData snackItem;
    ShopItemData adrenalineItem;
    float snackHealth = 25.0f;
    float tunaHealth = 40.0f;
    // The unit the terminal spawns for a bought flashlight.
    engine::AssetRef<UnitData> flashlightUnitData;

    const ShopItemData& FlashlightItem() const { return flashlightItem; }
    const ShopItemData& TunaItem() const { return tunaItem; }
    const ShopItemData& SnackItem() const { return snackItem; }
    const ShopItemData& AdrenalineItem() const { return adrenalineItem; }
    float SnackHealth() const { return snackHealth; }
    float TunaHealth() const { return tunaHealth; }
    const std::shared_ptr<UnitData>& FlashlightUnitData() const { return flashlightUnitData.asset; }

    ENGINE_FIELDS(ShopServiceData, flashlightItem, tunaItem, snackItem, adrenalineItem, snackHealth,
                  tunaHealth, flashlightUnitData)
};

}  // namespace game
