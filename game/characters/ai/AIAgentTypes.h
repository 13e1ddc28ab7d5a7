#pragma once

#include <cstdint>

namespace game {

// How readily a monster attacks and guards; stored in its data by value.
enum class BehaviourType : int32_t {
    Cautious = 0,
    Passive = 1,
    Aggressive = 2,
};

// When a monster flees, and whether it attacks and guards at all.
enum class ConfidenceType : int32_t {
    Coward = 0,
    Brave = 1,
    Foolhardy = 2,
};

// How a wandering monster picks where to go.
enum class WanderType : int32_t {
    Stationary = 0,
    AroundPosition = 1,
    AroundAgent = 2,
    Waypoints = 3,
};

// The order in which a route's points are walked.
enum class WaypointsOrder : int32_t {
    Direct = 0,
    Reverse = 1,
    Random = 2,
};

}  // namespace game
