#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/core/units/UnitFlags.h"

namespace game {

class UnitView;

// What a register reads from a view to build its model.
struct UnitCreationData {
    std::string TypeId;
    std::optional<std::string> UnitId;
    CategoryFlag Category = CategoryFlag::None;
    SubcategoryFlag Subcategory = SubcategoryFlag::None;
    FeatureFlag Features = FeatureFlag::None;

    // Kind and features from the view's data; the unit id when the view has one.
    void FetchDataFromView(const UnitView& view);
};

struct PlayerCreationData : UnitCreationData {
    float CurrentHealth = 100.0f;
    float MaxHealth = 100.0f;
    float CurrentStamina = 100.0f;
    float MaxStamina = 100.0f;
    float CurrentOxygen = 100.0f;
    float MaxOxygen = 100.0f;
    int32_t CurrentLives = 3;
    int32_t MaxLives = 3;
    int32_t CurrentAdrenaline = 3;
    int32_t MaxAdrenaline = 3;
};

struct MonsterCreationData : UnitCreationData {
    float CurrentHealth = 100.0f;
    float MaxHealth = 100.0f;
};

struct ItemCreationData : UnitCreationData {
    float CurrentEnergy = 100.0f;
    float MaxEnergy = 100.0f;
};

}  // namespace game
