#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/Json.h"
#include "engine/core/Exceptions.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/stats/StatsJson.h"
#include "game/core/units/UnitModelJson.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::Json;

namespace {

// The record's reader parses the save file; a file nested this deep is refused before parsing,
// as the asset reader does, so the decoders here never meet one.
bool TooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > 64) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Reads `json` into a target holding known state: a failure must leave that state exactly, a
// success must write a form that reads back to the same form.
template <class Target, class Prepare, class Write, class Read>
void Check(const Json& json, Prepare prepare, Write write, Read read) {
    Target target;
    prepare(target);
    const std::string before = write(target).dump();
    try {
        read(json, target);
    } catch (const engine::FormatException& e) {
        FUZZ_CHECK(std::string(e.what()).find(": ") != std::string::npos,
                   "an error names no place: " + std::string(e.what()));
        FUZZ_CHECK(write(target).dump() == before, "a failed read changed the target: " + json.dump());
        return;
    }
    const Json written = write(target);
    Target again;
    read(written, again);
    FUZZ_CHECK(write(again).dump() == written.dump(),
               "the written form reads back differently: " + written.dump());
}

void Stocked(game::ContainerModel& model) {
    game::ContainerExtensions::AddHealth(model, 40, 100);
    game::ContainerExtensions::AddLives(model, 2, 3);
    game::ContainerExtensions::AddOwnedState(model, true);
}

}  // namespace

// First byte modulo 5 picks the decoder: a container, a float, int or bool stat, or an item
// model (a unit model with its stats and last owner). The rest is the JSON text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t mode = steer.Byte();
    const std::string text = steer.Rest();
    if (TooDeep(text)) return 0;
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return 0;
    const auto writeAny = [](const auto& value) { return game::StatsJson::Write(value); };
    const auto readAny = [](const Json& j, auto& value) { game::StatsJson::Read(j, value); };
    switch (mode % 5) {
        case 0:
            Check<game::ContainerModel>(json, Stocked, writeAny, readAny);
            break;
        case 1:
            Check<game::FloatStatsModel>(
                json, [](auto& s) { s.value = 3; }, writeAny, readAny);
            break;
        case 2:
            Check<game::IntStatsModel>(
                json, [](auto& s) { s.max = 9; }, writeAny, readAny);
            break;
        case 3:
            Check<game::BoolStatsModel>(
                json, [](auto& s) { s.name = "owned"; }, writeAny, readAny);
            break;
        default:
            Check<game::ItemModel>(
                json,
                [](game::ItemModel& m) {
                    m.typeId = "crate";
                    m.lastOwnerId = 4;
                    Stocked(m.stats);
                },
                [](const game::ItemModel& m) { return game::UnitModelJson::Write(m); },
                [](const Json& j, game::ItemModel& m) { game::UnitModelJson::Read(j, m); });
            break;
    }
    return 0;
}
