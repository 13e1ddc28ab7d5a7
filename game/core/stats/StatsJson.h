#pragma once

#include "engine/assets/Json.h"
#include "game/core/stats/BoolStatsModel.h"
#include "game/core/stats/ContainerModel.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/core/stats/IntStatsModel.h"

namespace game {

// The saved and sent form of stats and containers, a contract with stored files and peers:
//   stat:       {"id": 3, "name": "health", "max": 100.0, "min": 0.0, "value": 100.0}
//   container:  {"floatValues": DICT, "intValues": DICT, "boolValues": DICT}
//   DICT:       {"m_Keys": ["health", ...], "m_Values": [stat, ...]}   (in the dictionary's order)
// Readers take fields by name: a missing field keeps its default, an unknown one is ignored (as
// the records were always read). Anything else they cannot read throws engine::FormatException
// naming the place, and the target is left exactly as it was. Reading writes the fields
// directly: no stat event is raised and no subscription is carried over.
class StatsJson {
public:
    static engine::Json Write(const FloatStatsModel& stat);
    static engine::Json Write(const IntStatsModel& stat);
    static engine::Json Write(const BoolStatsModel& stat);
    static engine::Json Write(const ContainerModel& container);

    static void Read(const engine::Json& json, FloatStatsModel& stat);
    static void Read(const engine::Json& json, IntStatsModel& stat);
    static void Read(const engine::Json& json, BoolStatsModel& stat);
    static void Read(const engine::Json& json, ContainerModel& container);

    // A float as the shortest decimal that reads back to the same float ("0.1", not
    // "0.10000000149011612"); a JSON number has no form for NaN or infinity, which is written
    // as null and refused by the reader.
    static engine::Json WriteFloat(float value);
};

}  // namespace game
