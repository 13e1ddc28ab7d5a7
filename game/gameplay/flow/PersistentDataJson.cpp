/*
 * Turns the single-player progress into JSON text and back, and refuses text it cannot read with a
 * FormatException that names the place. Reading goes from cheap checks to costly ones: size,
 * bracket depth, syntax, then the fields one by one. The small readers share one convention: an
 * absent or null value leaves the target as it was, while a value of the wrong type or range ends
 * the read. Errors from the nested unit and stat readers are caught and thrown again with the name
 * of the part in front.
 */
#include "game/gameplay/flow/PersistentDataJson.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/assets/Json.h"
#include "engine/core/Exceptions.h"
#include "game/core/stats/StatsJson.h"
#include "game/core/units/UnitModelJson.h"

namespace game {

namespace {

using engine::Json;

// The record's own brace counts as level one, so 64 open brackets pass and the 65th is refused.
constexpr int MaxDepth = 64;

// Callers rely on this never returning: ReadInt, for one, goes straight on to its cast after the
// range check. A message reads like "mission.day: out of the int range".
[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw engine::FormatException(where + ": " + problem);
}

// The bracket depth of the text itself, checked before parsing.
bool TooDeep(const std::string& text) {
    // Brackets inside strings are text and do not count: {"a":"[["} has depth 1.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and the brackets behind it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // Unbalanced text can take this below zero; it is invalid JSON, which the parser
            // refuses afterwards.
            --depth;
        }
    }
    return false;
}

// The field's value, or null when the record lacks it or holds null there.
const Json* Part(const Json& object, const char* name) {
    // The pointer returned leads into the parsed document and is valid only as long as that
    // document lives.
    auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Without this check a part such as "mission": 5 would look like an object with no fields, and its
// defaults would be taken for stored values.
const Json& RequireObject(const Json& json, const std::string& where) {
    if (!json.is_object()) Fail(where, "expected an object");
    return json;
}

// Leaves out untouched when the field is absent, so the caller's start value stands. A number with
// a fraction or exponent, even 3.0, is not an integer here and is refused.
void ReadInt(const Json& object, const char* name, int32_t& out, const std::string& where) {
    const Json* value = Part(object, name);
    if (!value) return;
    const std::string place = where + "." + name;
    // Unsigned comes first because is_number_integer also holds for unsigned values. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check.
    if (value->is_number_unsigned()) {
        if (value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Fail(place, "out of the int range");
        out = static_cast<int32_t>(value->get<uint64_t>());
    } else if (value->is_number_integer()) {
        const int64_t v = value->get<int64_t>();
        // The check comes before the cast, which would otherwise change the number silently:
        // -2147483648 passes, -2147483649 is refused.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(place, "out of the int range");
        out = static_cast<int32_t>(v);
    } else {
        Fail(place, "expected an integer");
    }
}

void ReadBool(const Json& object, const char* name, bool& out, const std::string& where) {
    const Json* value = Part(object, name);
    if (!value) return;
    // Numbers and strings are not converted: 0, 1 and "true" are all refused.
    if (!value->is_boolean()) Fail(where + "." + name, "expected true or false");
    out = value->get<bool>();
}

MissionModel ReadMission(const Json& json) {
    RequireObject(json, "mission");
    MissionModel mission;
    ReadInt(json, "day", mission.day, "mission");
    ReadInt(json, "left", mission.left, "mission");
    ReadInt(json, "profit", mission.profit, "mission");
    ReadInt(json, "quota", mission.quota, "mission");
    ReadInt(json, "survivalRecord", mission.survivalRecord, "mission");
    ReadBool(json, "isFired", mission.isFired, "mission");
    ReadBool(json, "isComplete", mission.isComplete, "mission");
    return mission;
}

// {"amount": STAT}; null when the part or its stat is absent.
template <class Stat>
std::shared_ptr<Stat> ReadAmount(const Json& record, const char* name) {
    const Json* part = Part(record, name);
    if (!part) return nullptr;
    RequireObject(*part, name);
    const Json* amount = Part(*part, "amount");
    if (!amount) return nullptr;
    auto stat = std::make_shared<Stat>();
    try {
        // The stat reader does not know which part it is reading, so its error is thrown again
        // under a name such as "wallet.amount".
        StatsJson::Read(*amount, *stat);
    } catch (const engine::FormatException& e) {
        Fail(std::string(name) + ".amount", e.what());
    }
    return stat;
}

// The counterpart of ReadAmount: a missing stat becomes a null part, which ReadAmount turns back
// into a null pointer.
template <class Stat>
Json WriteAmount(const std::shared_ptr<Stat>& stat) {
    if (!stat) return nullptr;
    Json part = Json::object();
    part["amount"] = StatsJson::Write(*stat);
    return part;
}

}  // namespace

std::string PersistentDataJson::Write(const PersistentData& data) {
    Json json = Json::object();
    json["time"] = StatsJson::WriteFloat(data.time);
    json["player"] = data.player ? UnitModelJson::Write(*data.player) : Json(nullptr);
    json["energy"] = WriteAmount(data.energy.amount);
    json["wallet"] = WriteAmount(data.wallet.amount);
    const MissionModel& m = data.mission;
    Json mission = Json::object();
    mission["day"] = m.day;
    mission["left"] = m.left;
    mission["profit"] = m.profit;
    mission["quota"] = m.quota;
    mission["survivalRecord"] = m.survivalRecord;
    mission["isFired"] = m.isFired;
    mission["isComplete"] = m.isComplete;
    json["mission"] = std::move(mission);
    return json.dump(-1, ' ', /*ensure_ascii=*/true);
}

PersistentData PersistentDataJson::Read(const std::string& text) {
    // Tested before the text is scanned or parsed; a record of exactly 262144 bytes is still
    // accepted.
    if (text.size() > MaxRecordBytes)
        Fail("record", std::to_string(text.size()) + " bytes, more than " + std::to_string(MaxRecordBytes));
    if (TooDeep(text)) Fail("record", "nested deeper than " + std::to_string(MaxDepth) + " levels");
    // With exceptions off, a syntax error gives a discarded value, which the next line turns into
    // the same FormatException as the other failures.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) Fail("record", "not valid JSON");
    RequireObject(json, "record");

    PersistentData data;
    if (const Json* time = Part(json, "time")) {
        if (!time->is_number()) Fail("time", "expected a number");
        const double v = time->get<double>();
        // Checked as a double, because converting a value beyond the float range is undefined.
        // 1e39 is a valid double but is refused here.
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            Fail("time", "out of the float range");
        data.time = static_cast<float>(v);
    }
    if (const Json* player = Part(json, "player")) {
        // Filled completely before it is handed to data, so a null data.player means that the
        // record held no player.
        auto model = std::make_shared<PlayerModel>();
        try {
            UnitModelJson::Read(*player, *model);
        } catch (const engine::FormatException& e) {
            Fail("player", e.what());
        }
        data.player = std::move(model);
    }
    data.energy.amount = ReadAmount<FloatStatsModel>(json, "energy");
    data.wallet.amount = ReadAmount<IntStatsModel>(json, "wallet");
    const Json* mission = Part(json, "mission");
    // Only an absent or null mission is refused; an empty object passes and gives a mission with
    // its start values.
    if (!mission) Fail("mission", "missing");
    data.mission = ReadMission(*mission);
    return data;
}

}  // namespace game
