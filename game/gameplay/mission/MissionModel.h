#pragma once

#include <cstdint>

namespace game {

// The saved state of the mission: a snapshot of its seven game-level stats.
struct MissionModel {
    int32_t day = 0;
    int32_t left = 0;
    int32_t profit = 0;
    int32_t quota = 0;
    int32_t survivalRecord = 0;
    bool isFired = false;
    bool isComplete = false;

    friend bool operator==(const MissionModel&, const MissionModel&) = default;
};

}  // namespace game
