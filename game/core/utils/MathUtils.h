#pragma once

#include "engine/math/Types.h"

namespace game {

// Vector and angle helpers on the horizontal plane XZ (Y is up).
class MathUtils {
public:
    // A point at `radius` from the origin in a random direction of the XZ plane; zero when the
    // random point drawn in the unit circle is (nearly) the centre.
    static engine::Vector3 RandomOnCircleRadius(float radius);
    // Where `rotation` faces, flattened onto the plane normal to `up` and normalised; falls back
    // to the rotated up axis when it faces along `up`; zero when that is degenerate too.
    static engine::Vector3 GetPlanarDirection(const engine::Quaternion& rotation, const engine::Vector3& up);
    // (x, 0, y), cut to length 1 when longer.
    static engine::Vector3 GetClampedInput(float inputX, float inputY);
    // Whether the angle between the view direction and the target is below fovAngle degrees
    // (the full angle from the view axis, not half of it).
    static bool IsInFOV(const engine::Vector3& viewDirection, const engine::Vector3& viewPosition,
                        const engine::Vector3& targetPosition, float fovAngle);
};

}  // namespace game
