/*
 * Finds, reads and adds stats in three separate maps, one per value type, so the same name may
 * exist once in each. The public methods pick a map and pass it to the shared templates Get and
 * Add, which turn a missing or repeated key into an exception. The Get*Value readers search the
 * map themselves and fall back to the caller's default instead.
 */
#include "game/core/stats/ContainerModel.h"

#include <string>

#include "engine/core/Exceptions.h"

namespace game {

namespace {

template <class Stat>
const std::shared_ptr<Stat>& Get(const StringMap<std::shared_ptr<Stat>>& dictionary, std::string_view name) {
    // The result refers to the map's own entry, so copy the shared_ptr to keep the stat past
    // changes to the map.
    if (const auto* found = dictionary.Find(name)) return *found;
    throw engine::KeyNotFoundException("The given key '" + std::string(name) +
                                       "' was not present in the dictionary.");
}

template <class Stat>
void Add(StringMap<std::shared_ptr<Stat>>& dictionary, std::shared_ptr<Stat> stat) {
    if (!stat) throw engine::ArgumentNullException("A container cannot hold a null stat");
    // The name is copied because the error text still needs it after the pointer is moved.
    // Renaming the stat later does not move it to another key.
    std::string key = stat->name;
    if (!dictionary.TryAdd(key, std::move(stat)))
        throw engine::ArgumentException("An item with the same key has already been added. Key: " + key);
}

}  // namespace

const std::shared_ptr<FloatStatsModel>& ContainerModel::GetFloat(std::string_view name) const {
    return Get(floatValues, name);
}
const std::shared_ptr<IntStatsModel>& ContainerModel::GetInt(std::string_view name) const {
    return Get(intValues, name);
}
const std::shared_ptr<BoolStatsModel>& ContainerModel::GetBool(std::string_view name) const {
    return Get(boolValues, name);
}

// The default stands in for a missing key and is not stored; a stat that is present gives its
// value even when that is 0.
float ContainerModel::GetFloatValue(std::string_view name, float defaultValue) const {
    const auto* found = floatValues.Find(name);
    return found ? (*found)->value : defaultValue;
}
int32_t ContainerModel::GetIntValue(std::string_view name, int32_t defaultValue) const {
    const auto* found = intValues.Find(name);
    return found ? (*found)->value : defaultValue;
}
bool ContainerModel::GetBoolValue(std::string_view name, bool defaultValue) const {
    const auto* found = boolValues.Find(name);
    return found ? (*found)->value : defaultValue;
}

void ContainerModel::AddFloat(std::shared_ptr<FloatStatsModel> stat) { Add(floatValues, std::move(stat)); }
void ContainerModel::AddInt(std::shared_ptr<IntStatsModel> stat) { Add(intValues, std::move(stat)); }
void ContainerModel::AddBool(std::shared_ptr<BoolStatsModel> stat) { Add(boolValues, std::move(stat)); }

}  // namespace game
