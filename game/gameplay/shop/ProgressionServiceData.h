#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/core/stats/IStats.h"

namespace game {

// One upgrade level: the stat's new maximum and its price.
struct ProgressionItemData {
    float value = 0.0f;
    int32_t cost = 0;

    ENGINE_FIELDS(ProgressionItemData, value, cost)
};

// The upgrade tables of oxygen, stamina and item energy, and the movement speeds the crew's
// reach is estimated with.
class ProgressionServiceData : public engine::DataAsset {
public:
    engine::AssetRef<CharacterControllerData> characterData;
    std::vector<ProgressionItemData> oxygenProgression;
    std::vector<ProgressionItemData> staminaProgression;
    std::vector<ProgressionItemData> energyProgression;

    const std::shared_ptr<CharacterControllerData>& CharacterData() const { return characterData.asset; }
    const std::vector<ProgressionItemData>& OxygenProgression() const { return oxygenProgression; }
    const std::vector<ProgressionItemData>& StaminaProgression() const { return staminaProgression; }
    const std::vector<ProgressionItemData>& EnergyProgression() const { return energyProgression; }

    ENGINE_FIELDS(ProgressionServiceData, characterData, oxygenProgression, staminaProgression,
                  energyProgression)
};

// A stat's place in its table: the 1-based level and the entry one step up or down, if any.
// `Stats` is null when the stat is not there (no local player).
struct ProgressionResult {
    int32_t Level = 0;
    IStats<float>* Stats = nullptr;
    std::optional<ProgressionItemData> Progression;
};

}  // namespace game
