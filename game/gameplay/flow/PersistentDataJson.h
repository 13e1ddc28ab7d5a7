#pragma once

#include <string>

#include "game/gameplay/flow/PersistentData.h"

namespace game {

// The stored text of the single-player progress, a contract with every saved game:
//   {"time": 6.5, "player": UNIT_MODEL, "energy": {"amount": STAT}, "wallet": {"amount": STAT},
//    "mission": {"day": 1, "left": 3, "profit": 0, "quota": 100, "survivalRecord": 0,
//                "isFired": false, "isComplete": false}}
// keys in that order, compact, ASCII only (other characters are written as \u escapes), an
// absent part as null. Unit models and stats are written as UnitModelJson and StatsJson write
// them.
class PersistentDataJson {
public:
    // Larger stored texts are refused unread.
    static constexpr size_t MaxRecordBytes = 256 * 1024;

    static std::string Write(const PersistentData& data);
    // Fields by name; missing ones keep their start value, unknown ones are ignored. A record
    // without its mission cannot be continued and is refused like text that is not a record:
    // engine::FormatException naming the place.
    static PersistentData Read(const std::string& text);
};

}  // namespace game
