/*
 * Builds the circle and ring tests on one shared horizontal distance.
 */
#include "game/core/utils/Vector3Extensions.h"

#include <cmath>

namespace game {

float Vector3Extensions::DistancePlain(const engine::Vector3& position1, const engine::Vector3& position2) {
    const float dx = position1.x - position2.x;
    const float dz = position1.z - position2.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Vector3Extensions::InCircle(const engine::Vector3& position, const engine::Vector3& center,
                                 float radius) {
    // The comparison is strict, so a point exactly on the circle is outside and a radius of 0
    // contains nothing.
    return DistancePlain(position, center) < radius;
}

bool Vector3Extensions::InDonut(const engine::Vector3& position, const engine::Vector3& center,
                                float innerRadius, float radius) {
    const float distance = DistancePlain(position, center);
    if (distance >= radius) return false;
    // The first test lets the centre itself count when there is no hole: its distance 0 would fail
    // the strict comparison with an inner radius of 0.
    return innerRadius <= 0.0f || distance > innerRadius;
}

}  // namespace game
