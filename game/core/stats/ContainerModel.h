#pragma once

#include <memory>
#include <string_view>

#include "game/core/stats/BoolStatsModel.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/core/stats/IntStatsModel.h"
#include "game/core/utils/OrderedMap.h"

namespace game {

// Key string to stat, in the order the stats were added (the order they are saved in).
using FloatDictionary = StringMap<std::shared_ptr<FloatStatsModel>>;
using IntDictionary = StringMap<std::shared_ptr<IntStatsModel>>;
using BoolDictionary = StringMap<std::shared_ptr<BoolStatsModel>>;

// The named stats of one unit or of the game. It does not guard against a missing or a
// repeated key: Get* of a missing key throws engine::KeyNotFoundException and Add* of a present
// key throws engine::ArgumentException (leaving the container as it was). Callers unsure of a
// key use Has* or Get*Value.
class ContainerModel {
public:
    FloatDictionary floatValues;
    IntDictionary intValues;
    BoolDictionary boolValues;

    ContainerModel() = default;
    ContainerModel(ContainerModel&&) = default;
    ContainerModel& operator=(ContainerModel&&) = default;

    bool HasFloat(std::string_view name) const { return floatValues.Contains(name); }
    bool HasInt(std::string_view name) const { return intValues.Contains(name); }
    bool HasBool(std::string_view name) const { return boolValues.Contains(name); }

    const std::shared_ptr<FloatStatsModel>& GetFloat(std::string_view name) const;
    const std::shared_ptr<IntStatsModel>& GetInt(std::string_view name) const;
    const std::shared_ptr<BoolStatsModel>& GetBool(std::string_view name) const;

    float GetFloatValue(std::string_view name, float defaultValue) const;
    int32_t GetIntValue(std::string_view name, int32_t defaultValue) const;
    bool GetBoolValue(std::string_view name, bool defaultValue) const;

    // Stored under the stat's name.
    void AddFloat(std::shared_ptr<FloatStatsModel> stat);
    void AddInt(std::shared_ptr<IntStatsModel> stat);
    void AddBool(std::shared_ptr<BoolStatsModel> stat);
};

}  // namespace game
