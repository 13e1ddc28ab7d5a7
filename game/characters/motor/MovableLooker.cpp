/*
 * Keeps the latest move and look vectors of a body and turns its rotation towards the look vector.
 * The input handlers overwrite both vectors; with instant rotation, UpdateViewRotation replaces
 * the look vector as well, so the later call wins. UpdateRotation then applies the look turn
 * followed by the gravity tilt.
 */
#include "game/characters/motor/MovableLooker.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/scene/Transform.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/IStateInput.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;
namespace vec = engine::vec;

// Spherical interpolation of two vectors: the direction turns along the great circle, the
// length is interpolated linearly.
Vector3 SlerpVectors(const Vector3& from, const Vector3& to, float t) {
    const float fromLength = vec::Magnitude(from);
    const float toLength = vec::Magnitude(to);
    // A vector of almost no length has no direction to turn, so the blend falls back to a straight
    // line.
    if (fromLength <= vec::NormalizeEpsilon || toLength <= vec::NormalizeEpsilon)
        return vec::LerpUnclamped(from, to, t);
    const Vector3 a = from / fromLength;
    const Vector3 b = to / toLength;
    const float dot = Mathf::Clamp(vec::Dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(dot) * t;
    // The part of b perpendicular to a. For a = (0,0,1) and b = (1,0,0) it is (1,0,0), and t = 0.5
    // gives 45 degrees, about (0.71, 0, 0.71). It vanishes when the directions are parallel or
    // opposite, and then cannot be normalized.
    Vector3 across = b - a * dot;
    if (vec::SqrMagnitude(across) <= 1e-12f) {
        if (dot > 0.0f) return a * Mathf::LerpUnclamped(fromLength, toLength, t);
        // Opposite: turn about any axis perpendicular to them.
        across = vec::Cross(a, std::fabs(a.y) < 0.99f ? vec::Up : vec::Right);
    }
    across = vec::Normalized(across);
    return (a * std::cos(angle) + across * std::sin(angle)) * Mathf::LerpUnclamped(fromLength, toLength, t);
}

}  // namespace

MovableLooker::MovableLooker(engine::Transform& viewRoot, engine::motor::CharacterMotor& motor,
                             const CharacterControllerData& data)
    : _viewRoot(viewRoot), _motor(motor), _data(data) {}

void MovableLooker::HandleGroundedMovementInput(IStateInput& inputs) {
    const MovingData moving = inputs.CalculateGroundedVectors(_motor->CharacterUp());
    _moveInputVector = moving.MoveVector;
    _lookInputVector = moving.LookVector;
}

void MovableLooker::HandleUngroundedMovementInput(IStateInput& inputs) {
    const MovingData moving = inputs.CalculateUngroundedVectors(_motor->CharacterUp());
    _moveInputVector = moving.MoveVector;
    _lookInputVector = moving.LookVector;
}

void MovableLooker::UpdateViewRotation(const Vector3& viewDirection) {
    if (!_data.instantRotation) return;
    const Vector3 up = _motor->CharacterUp();
    Vector3 look = viewDirection;
    if (vec::SqrMagnitude(up) > 0.0f) look = vec::ProjectOnPlane(viewDirection, up);
    _lookInputVector = look;
    // Looking straight along up flattens to nothing, which gives no direction to face; the zero
    // look vector also makes UpdateLookRotation keep the rotation it is given.
    if (look == vec::Zero) return;
    if (engine::Transform* root = _viewRoot.Get()) root->SetRotation(engine::quat::LookRotation(look, up));
}

void MovableLooker::UpdateRotation(engine::Quaternion& rotation, float deltaTime) {
    UpdateLookRotation(rotation, deltaTime);
    // Must come second, because the look turn builds a new rotation and would discard the tilt.
    UpdateGravityRotation(rotation);
}

void MovableLooker::UpdateLookRotation(engine::Quaternion& rotation, float deltaTime) {
    // A sharpness of 0 or less stops turning even with instant rotation.
    if (_lookInputVector == vec::Zero || _data.orientationSharpness <= 0.0f) return;
    const Vector3 up = _motor->CharacterUp();
    Vector3 facing;
    if (_data.instantRotation) {
        facing = _lookInputVector;
    } else {
        // Exponential smoothing keeps the turning rate nearly independent of the step length: a
        // sharpness of 10 over 0.02 seconds covers about 18% of the remaining angle.
        const float t = 1.0f - std::exp(-_data.orientationSharpness * deltaTime);
        facing = vec::Normalized(SlerpVectors(_motor->CharacterForward(), _lookInputVector, t));
    }
    rotation = engine::quat::LookRotation(facing, up);
}

void MovableLooker::UpdateGravityRotation(engine::Quaternion& rotation) {
    if (!_data.orientTowardsGravity) return;
    // Multiplying on the left applies the correction in world space, on top of the rotation so
    // far.
    rotation = engine::quat::FromToRotation(rotation * vec::Up, -_data.gravity) * rotation;
}

}  // namespace game
