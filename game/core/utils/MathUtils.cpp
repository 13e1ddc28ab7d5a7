/*
 * Stateless helpers for directions, input and view angles, apart from the random draw, which
 * advances the current random source. Much of the code handles vectors too short to divide by, so
 * that callers get a defined result.
 */
#include "game/core/utils/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/math/Math.h"

namespace game {

namespace {

engine::Vector3 ProjectOnPlane(const engine::Vector3& v, const engine::Vector3& up) {
    const float upSquared = engine::vec::Dot(up, up);
    if (upSquared < std::numeric_limits<float>::min()) return v;
    // Dividing by the squared length means up need not be normalised: for up (0, 2, 0) and v (1,
    // 3, 0) the factor is 6 / 4 = 1.5, which leaves (1, 0, 0).
    return v - up * (engine::vec::Dot(up, v) / upSquared);
}

}  // namespace

engine::Vector3 MathUtils::RandomOnCircleRadius(float radius) {
    const engine::Vector2 point = engine::Random::Current().InsideUnitCircle();
    const float length = engine::vec::Magnitude(point);
    // Dividing by the length pushes the point out to the circle: (0.3, 0.4) with radius 10 gives
    // (6, 0, 8).
    if (length > 0.00001f) return {point.x / length * radius, 0.0f, point.y / length * radius};
    return engine::vec::Zero;
}

engine::Vector3 MathUtils::GetPlanarDirection(const engine::Quaternion& rotation, const engine::Vector3& up) {
    engine::Vector3 direction = engine::vec::Normalized(ProjectOnPlane(rotation * engine::vec::Forward, up));
    if (direction == engine::vec::Zero)
        direction = engine::vec::Normalized(ProjectOnPlane(rotation * engine::vec::Up, up));
    return direction;
}

engine::Vector3 MathUtils::GetClampedInput(float inputX, float inputY) {
    engine::Vector3 input{inputX, 0.0f, inputY};
    const float squared = engine::vec::SqrMagnitude(input);
    // Scales both axes alike, so the direction is kept: (1, 1) becomes about (0.71, 0, 0.71),
    // while (0.5, 0) passes unchanged.
    if (squared > 1.0f) input /= std::sqrt(squared);
    return input;
}

bool MathUtils::IsInFOV(const engine::Vector3& viewDirection, const engine::Vector3& viewPosition,
                        const engine::Vector3& targetPosition, float fovAngle) {
    const engine::Vector3 toTarget = targetPosition - viewPosition;
    const float lengths = engine::vec::Magnitude(viewDirection) * engine::vec::Magnitude(toTarget);
    float angle = 0.0f;
    // With a near-zero product of lengths the angle stays 0, so a target at the view position is
    // in view for a positive fovAngle.
    if (lengths >= 1e-15f) {
        // Rounding can carry the quotient slightly past 1 or -1, where acos would return NaN.
        const float cosine = std::clamp(engine::vec::Dot(viewDirection, toTarget) / lengths, -1.0f, 1.0f);
        angle = std::acos(cosine) * engine::Mathf::Rad2Deg;
    }
    return angle < fovAngle;
}

}  // namespace game
