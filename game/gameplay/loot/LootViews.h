#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/gameplay/loot/LootSystemData.h"

namespace game {

// A spawn circle: items may appear in the ring between the two radii around its position.
class LootRadiusView : public engine::Component {
public:
    float innerRadius = 0.0f;
    float outerRadius = 1.0f;

    float InnerRadius() const { return innerRadius; }
    float OuterRadius() const { return outerRadius; }

    ENGINE_FIELDS(LootRadiusView, innerRadius, outerRadius)
};

// A zone: the circles in its ring draw their items from its weights.
class LootWeightView : public engine::Component {
public:
    engine::AssetRef<LootZoneData> data;
    float innerRadius = 0.0f;
    float outerRadius = 10.0f;

    const std::shared_ptr<LootZoneData>& Data() const { return data.asset; }
    float InnerRadius() const { return innerRadius; }
    float OuterRadius() const { return outerRadius; }

    ENGINE_FIELDS(LootWeightView, data, innerRadius, outerRadius)
};

// The level's loot markers. The lists always hold every marker among its children, in
// hierarchy order: the loot system refills them when it is built, so a level lists its markers
// only by placing them below this object.
class LootSystemView : public engine::Component {
public:
    std::vector<engine::Ref<LootRadiusView>> items;
    std::vector<engine::Ref<LootWeightView>> zones;

    const std::vector<engine::Ref<LootRadiusView>>& Items() const { return items; }
    const std::vector<engine::Ref<LootWeightView>>& Zones() const { return zones; }

    // Refills both lists from the children.
    void Validate();

    ENGINE_FIELDS(LootSystemView, items, zones)
};

}  // namespace game
