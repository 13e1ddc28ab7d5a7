#pragma once

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/units/UnitFlags.h"

namespace game {

// What kind of unit a view is: the key of the unit catalogue and the register it goes to.
class UnitData : public engine::DataAsset {
public:
    std::string typeId;
    CategoryFlag category = CategoryFlag::None;
    SubcategoryFlag subcategory = SubcategoryFlag::None;
    FeatureFlag features = FeatureFlag::None;

    const std::string& TypeId() const { return typeId; }
    CategoryFlag Category() const { return category; }
    SubcategoryFlag Subcategory() const { return subcategory; }
    FeatureFlag Features() const { return features; }
    bool HasFeature(FeatureFlag feature) const { return HasAllFeatures(features, feature); }

    ENGINE_FIELDS(UnitData, typeId, category, subcategory, features)
};

}  // namespace game
