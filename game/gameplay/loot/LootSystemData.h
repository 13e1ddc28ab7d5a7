#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/utils/IWeight.h"

namespace game {

// How likely one kind of item is in a zone. The entry names the item by its unit; its worth
// is the catalogue's.
struct LootWeightData final : IWeight {
    InventoryItem item;
    float weight = 0.0f;

    float GetWeight() const override { return weight; }

    ENGINE_FIELDS(LootWeightData, item, weight)
};

// Which kinds of items lie in the circles a zone covers.
class LootZoneData : public engine::DataAsset {
public:
    std::vector<LootWeightData> weights;

    ENGINE_FIELDS(LootZoneData, weights)
};

// How likely a zone is drawn for a spawn.
struct LootSpawnData final : IWeight {
    engine::AssetRef<LootZoneData> zone;
    float weight = 0.0f;

    float GetWeight() const override { return weight; }

    ENGINE_FIELDS(LootSpawnData, zone, weight)
};

// A budget tier: it serves crews whose skill is up to minSkillPercent. The loot values are per
// player.
class LootExperienceData : public engine::DataAsset {
public:
    float minSkillPercent = 0.0f;
    int32_t minLootValue = 0;
    int32_t maxLootValue = 0;
    std::vector<LootSpawnData> spawns;

    ENGINE_FIELDS(LootExperienceData, minSkillPercent, minLootValue, maxLootValue, spawns)
};

class LootSystemData : public engine::DataAsset {
public:
    std::vector<engine::AssetRef<LootExperienceData>> experiences;
    // The diameter of the space one item takes, in metres.
    float lootSize = 1.5f;
    // The share of a circle's ring area that items may fill.
    float lootDensity = 0.1f;
    // Metres between one spawned item and the next.
    float minSpawnDistance = 20.0f;
    // Seconds of game time between checks.
    float checkRate = 30.0f;

    ENGINE_FIELDS(LootSystemData, experiences, lootSize, lootDensity, minSpawnDistance, checkRate)
};

}  // namespace game
