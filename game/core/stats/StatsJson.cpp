/*
 * Converts stats and containers to JSON and back. Writing builds one object per stat and two
 * parallel arrays per dictionary. Reading checks types and ranges field by field, carrying a path
 * such as "container.intValues.m_Values[2].max" down the calls so that an error names its place.
 * Results gather in temporaries, and the target is assigned after everything has parsed, which is
 * why a failed read leaves it unchanged.
 */
#include "game/core/stats/StatsJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Exceptions.h"

namespace game {

namespace {

using engine::Json;

// Being noreturn, it lets the readers below carry on after a failed check without a return of
// their own.
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw engine::FormatException(where + ": " + problem);
}

const char* TypeName(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "nothing";
        // Covers the library's three number kinds: signed, unsigned and floating point.
        default:
            return "a number";
    }
}

const Json& RequireObject(const Json& json, const std::string& where) {
    if (!json.is_object()) Fail(where, std::string("expected an object, got ") + TypeName(json));
    return json;
}

// The field's value, or null when the record lacks it.
const Json* Field(const Json& object, const char* name) {
    // A field that is present but holds null is not missing: its pointer is returned, and
    // ReadValue then refuses the null.
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

void ReadValue(const Json& json, int32_t& out, const std::string& where) {
    // Unsigned must be tested first, because is_number_integer is also true for unsigned numbers.
    // Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check.
    if (json.is_number_unsigned()) {
        const auto v = json.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Fail(where, "value " + json.dump() + " is out of the int range");
        out = static_cast<int32_t>(v);
        return;
    }
    if (json.is_number_integer()) {
        const auto v = json.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(where, "value " + json.dump() + " is out of the int range");
        out = static_cast<int32_t>(v);
        return;
    }
    // A number with a fraction part is refused even when it is whole, so 5.0 does not read as 5.
    Fail(where, std::string("expected an integer, got ") +
                    (json.is_number_float() ? "the fraction " + json.dump() : std::string(TypeName(json))));
}

void ReadValue(const Json& json, float& out, const std::string& where) {
    if (!json.is_number()) Fail(where, std::string("expected a number, got ") + TypeName(json));
    const double v = json.get<double>();
    // The range is checked while the number is still a double, since narrowing one beyond the
    // float range is undefined. 1e39 fails here; integers such as 100 are accepted.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(where, "value " + json.dump() + " is out of the float range");
    out = static_cast<float>(v);
}

void ReadValue(const Json& json, bool& out, const std::string& where) {
    if (!json.is_boolean()) Fail(where, std::string("expected a boolean, got ") + TypeName(json));
    out = json.get<bool>();
}

void ReadValue(const Json& json, std::string& out, const std::string& where) {
    if (!json.is_string()) Fail(where, std::string("expected a string, got ") + TypeName(json));
    out = json.get<std::string>();
}

template <class T>
void ReadOptional(const Json& object, const char* name, T& out, const std::string& where) {
    if (const Json* value = Field(object, name)) ReadValue(*value, out, where + "." + name);
}

template <class T>
Json WriteNumber(T value) {
    if constexpr (std::is_same_v<T, float>)
        return StatsJson::WriteFloat(value);
    else
        return value;
}

// The five data fields of a stat, read into plain values first so that a failure changes nothing.
template <class T>
struct StatFields {
    int32_t id = 0;
    std::string name;
    T max{};
    T min{};
    T value{};
};

// Starts from the stat's current fields, so a missing one keeps its present value: reading
// {"value": 5} into a stat with max 100 gives value 5 and max 100. The stat itself is not touched.
template <class Model>
auto ReadStat(const Json& json, const Model& current, const std::string& where) {
    using T = decltype(current.value);
    RequireObject(json, where);
    StatFields<T> fields{current.id, current.name, current.max, current.min, current.value};
    ReadOptional(json, "id", fields.id, where);
    ReadOptional(json, "name", fields.name, where);
    ReadOptional(json, "max", fields.max, where);
    ReadOptional(json, "min", fields.min, where);
    ReadOptional(json, "value", fields.value, where);
    return fields;
}

// Writes the fields past the setters, so nothing is clamped: a saved value of 150 with max 100 is
// restored as 150.
template <class Model, class Fields>
void Assign(Model& stat, Fields&& fields) {
    stat.id = fields.id;
    stat.name = std::move(fields.name);
    stat.max = fields.max;
    stat.min = fields.min;
    stat.value = fields.value;
}

template <class Model>
Json WriteStat(const Model& stat) {
    Json json = Json::object();
    json["id"] = stat.id;
    json["name"] = stat.name;
    json["max"] = WriteNumber(stat.max);
    json["min"] = WriteNumber(stat.min);
    json["value"] = WriteNumber(stat.value);
    return json;
}

template <class Model>
Json WriteDictionary(const StringMap<std::shared_ptr<Model>>& dictionary) {
    Json keys = Json::array();
    Json values = Json::array();
    // Key and stat are pushed in the same pass, so equal indexes in the two arrays belong
    // together; the reader depends on that pairing.
    for (const auto& [key, stat] : dictionary) {
        keys.push_back(key);
        values.push_back(WriteStat(*stat));
    }
    Json json = Json::object();
    json["m_Keys"] = std::move(keys);
    json["m_Values"] = std::move(values);
    return json;
}

template <class Model>
StringMap<std::shared_ptr<Model>> ReadDictionary(const Json* json, const std::string& where) {
    StringMap<std::shared_ptr<Model>> dictionary;
    // An absent dictionary reads as an empty one.
    if (!json) return dictionary;
    RequireObject(*json, where);
    const Json* keys = Field(*json, "m_Keys");
    const Json* values = Field(*json, "m_Values");
    static const Json empty = Json::array();
    if (!keys) keys = &empty;
    if (!values) values = &empty;
    if (!keys->is_array()) Fail(where + ".m_Keys", std::string("expected an array, got ") + TypeName(*keys));
    if (!values->is_array())
        Fail(where + ".m_Values", std::string("expected an array, got ") + TypeName(*values));
    // Also catches a record with just one of the arrays: three keys and no m_Values is reported as
    // 3 keys but 0 values.
    if (keys->size() != values->size())
        Fail(where, std::to_string(keys->size()) + " keys but " + std::to_string(values->size()) + " values");
    for (size_t i = 0; i < keys->size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        std::string key;
        ReadValue((*keys)[i], key, where + ".m_Keys" + at);
        auto stat = std::make_shared<Model>();
        // The stat is new, so fields missing from the record get the model's defaults. It is
        // stored under the key from m_Keys, which is not compared with the stat's own name.
        Assign(*stat, ReadStat((*values)[i], *stat, where + ".m_Values" + at));
        if (!dictionary.TryAdd(key, std::move(stat)))
            Fail(where + ".m_Keys" + at, "duplicate key '" + key + "'");
    }
    return dictionary;
}

}  // namespace

Json StatsJson::WriteFloat(float value) {
    if (!std::isfinite(value)) return nullptr;
    // The shortest text of the float, read back as a double, is what a double prints shortest.
    char text[32];
    // The shortest form of a float fits well within the 32 characters. Parsing stops at
    // written.ptr because to_chars adds no terminating zero.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double wide = 0.0;
    std::from_chars(text, written.ptr, wide);
    return wide;
}

Json StatsJson::Write(const FloatStatsModel& stat) { return WriteStat(stat); }
Json StatsJson::Write(const IntStatsModel& stat) { return WriteStat(stat); }
Json StatsJson::Write(const BoolStatsModel& stat) { return WriteStat(stat); }

Json StatsJson::Write(const ContainerModel& container) {
    Json json = Json::object();
    json["floatValues"] = WriteDictionary(container.floatValues);
    json["intValues"] = WriteDictionary(container.intValues);
    json["boolValues"] = WriteDictionary(container.boolValues);
    return json;
}

// ReadStat runs to its end before Assign starts, so a throw leaves the stat as it was.
void StatsJson::Read(const Json& json, FloatStatsModel& stat) { Assign(stat, ReadStat(json, stat, "stat")); }
void StatsJson::Read(const Json& json, IntStatsModel& stat) { Assign(stat, ReadStat(json, stat, "stat")); }
void StatsJson::Read(const Json& json, BoolStatsModel& stat) { Assign(stat, ReadStat(json, stat, "stat")); }

// All three dictionaries are parsed before the first is replaced, so an error in boolValues leaves
// floatValues alone too. Unlike a missing stat field, a missing dictionary empties its map. The
// stats are new objects: a shared_ptr taken earlier still points at the old stat, which the
// container no longer holds.
void StatsJson::Read(const Json& json, ContainerModel& container) {
    RequireObject(json, "container");
    auto floats = ReadDictionary<FloatStatsModel>(Field(json, "floatValues"), "container.floatValues");
    auto ints = ReadDictionary<IntStatsModel>(Field(json, "intValues"), "container.intValues");
    auto bools = ReadDictionary<BoolStatsModel>(Field(json, "boolValues"), "container.boolValues");
    container.floatValues = std::move(floats);
    container.intValues = std::move(ints);
    container.boolValues = std::move(bools);
}

}  // namespace game
