#pragma once

#include "engine/assets/Json.h"
#include "game/core/units/UnitModel.h"

namespace game {

// The saved form of a unit model (the single-player save keeps the player's whole):
//   {"runtimeId": 12, "typeId": "player", "unitId": null, "stats": CONTAINER}
// and an item adds "lastOwnerId". A unit id of none is written as null. Reading follows the
// rules of StatsJson: fields by name, unknown ones ignored, engine::FormatException for what
// cannot be read, and then the model is left as it was.
class UnitModelJson {
public:
    static engine::Json Write(const UnitModel& model);
    static void Read(const engine::Json& json, UnitModel& model);
};

}  // namespace game
