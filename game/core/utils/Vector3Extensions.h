#pragma once

#include "engine/math/Types.h"

namespace game {

// Horizontal distances: y is ignored.
class Vector3Extensions {
public:
    static float DistancePlain(const engine::Vector3& position1, const engine::Vector3& position2);
    static bool InCircle(const engine::Vector3& position, const engine::Vector3& center, float radius);
    // Inside the ring between the two radii, both bounds excluded; an inner radius of 0 or less
    // makes it a circle.
    static bool InDonut(const engine::Vector3& position, const engine::Vector3& center, float innerRadius,
                        float radius);
};

}  // namespace game
