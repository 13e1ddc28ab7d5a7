#pragma once

#include <cstdint>

#include "game/characters/ai/AIAgentTypes.h"

namespace game {

// Names the behaviour states; the values are stored in data assets and fixed.
enum class BehaviourState : int32_t {
    Blank = 0,
    Wander = 1,
    Follow = 2,
    Cautious = 3,
    Flee = 4,
    Attack = 5,
    Guard = 6,
};

// The path search's units.
struct PathfinderConstants {
    static constexpr int32_t CostPerMeter = 1000;
    static constexpr int32_t MaxSpread = 10000;
};

}  // namespace game
