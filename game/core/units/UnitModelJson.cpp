/*
 * Converts a unit model to JSON and back. Reading parses every field into local copies first and
 * assigns them to the model only once all have been accepted, so a FormatException leaves the
 * model untouched. Error messages start with the path of the offending field.
 */
#include "game/core/units/UnitModelJson.h"

#include <limits>
#include <optional>
#include <string>

#include "engine/core/Exceptions.h"
#include "game/core/stats/StatsJson.h"

namespace game {

namespace {

using engine::Json;

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw engine::FormatException(where + ": " + problem);
}

int32_t ReadInt(const Json& json, const std::string& where) {
    if (json.is_number_integer() || json.is_number_unsigned()) {
        // Tested before the signed conversion, which would wrap large values: 18446744073709551615
        // would become -1 and pass the range check below.
        if (json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
            Fail(where, "value " + json.dump() + " is out of the int range");
        const auto v = json.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(where, "value " + json.dump() + " is out of the int range");
        return static_cast<int32_t>(v);
    }
    Fail(where, "expected an integer, got " + std::string(json.type_name()));
}

std::string ReadString(const Json& json, const std::string& where) {
    if (!json.is_string()) Fail(where, "expected a string, got " + std::string(json.type_name()));
    return json.get<std::string>();
}

}  // namespace

Json UnitModelJson::Write(const UnitModel& model) {
    Json json = Json::object();
    json["runtimeId"] = model.runtimeId;
    json["typeId"] = model.typeId;
    json["unitId"] = model.unitId ? Json(*model.unitId) : Json(nullptr);
    json["stats"] = StatsJson::Write(model.stats);
    // Only items have an owner id, so the model's dynamic type decides whether the field is
    // written.
    if (const auto* item = dynamic_cast<const ItemModel*>(&model)) json["lastOwnerId"] = item->lastOwnerId;
    return json;
}

// The locals start from the model's present values, so a field absent from the JSON keeps what the
// model had.
void UnitModelJson::Read(const Json& json, UnitModel& model) {
    if (!json.is_object()) Fail("unit", "expected an object, got " + std::string(json.type_name()));
    int32_t runtimeId = model.runtimeId;
    std::string typeId = model.typeId;
    std::optional<std::string> unitId = model.unitId;
    auto* item = dynamic_cast<ItemModel*>(&model);
    int32_t lastOwnerId = item ? item->lastOwnerId : 0;
    // Stats are read into an empty container that replaces the model's whole set; nothing is
    // merged with the old stats.
    ContainerModel stats;
    bool hasStats = false;
    if (auto it = json.find("runtimeId"); it != json.end()) runtimeId = ReadInt(*it, "unit.runtimeId");
    if (auto it = json.find("typeId"); it != json.end()) typeId = ReadString(*it, "unit.typeId");
    // An explicit null clears the unit id, while a missing field keeps it.
    if (auto it = json.find("unitId"); it != json.end())
        unitId = it->is_null() ? std::nullopt : std::optional<std::string>(ReadString(*it, "unit.unitId"));
    // Ignored for models that are not items, even when the value is malformed.
    if (auto it = json.find("lastOwnerId"); it != json.end() && item)
        lastOwnerId = ReadInt(*it, "unit.lastOwnerId");
    if (auto it = json.find("stats"); it != json.end()) {
        try {
            StatsJson::Read(*it, stats);
        } catch (const engine::FormatException& e) {
            // Rethrown with the field's path in front of the inner message.
            Fail("unit.stats", e.what());
        }
        hasStats = true;
    }
    // Nothing from here on parses input, so bad JSON cannot leave the model half updated.
    model.runtimeId = runtimeId;
    model.typeId = std::move(typeId);
    model.unitId = std::move(unitId);
    if (item) item->lastOwnerId = lastOwnerId;
    if (hasStats) model.stats = std::move(stats);
}

}  // namespace game
