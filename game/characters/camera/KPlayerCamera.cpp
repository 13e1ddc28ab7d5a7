/*
 * Turns look and zoom input into the pose of one transform, once per UpdateWithInput call. A call
 * runs in a fixed order: turn the planar direction, ease or clamp the pitch, limit the view
 * against the follow point's facing, then move the follow position, sweep a sphere backwards for
 * obstructions and place the camera. The planar direction, pitch, distances and follow position
 * persist between calls, so each step starts from the last one's result. Initialize or
 * SetTransform, plus a follow point, must come first, or the update returns at once.
 */
#include "game/characters/camera/KPlayerCamera.h"

#include <cmath>
#include <limits>

#include "engine/anim/ParentConstraint.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
namespace vec = engine::vec;
namespace quat = engine::quat;

// The share of the way to its target a value covers in one step of a sharpness-driven chase.
float Approach(float sharpness, float deltaTime) {
    // The exponential makes the chase independent of frame rate: two steps of half the time cover
    // the same share as one full step. Sharpness 10 over 0.1 s gives 1 - e^-1, about 0.63, while
    // 10000 at 60 frames a second gives practically 1, which snaps to the target.
    return Mathf::Clamp01(1.0f - std::exp(-sharpness * deltaTime));
}

// `from` turned towards `to` by at most maxDegrees, measured over the four components.
Quaternion TurnTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    // A quaternion and its negation are the same rotation, so the sign of the dot product is
    // dropped before measuring.
    const float dot = std::fabs(quat::Dot(from, to));
    // Nearly equal rotations, closer than about 0.16 degrees, count as angle zero. The Min keeps
    // rounding from pushing acos out of its domain.
    const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(Mathf::Min(dot, 1.0f)) * Mathf::Rad2Deg;
    // Returning here also keeps the division below away from zero.
    if (angle == 0.0f) return to;
    // With 90 degrees between the two and a limit of 40, the fraction is 40 / 90, about 0.44.
    // Within the limit it is 1 and the result is `to`.
    return quat::SlerpUnclamped(from, to, Mathf::Min(maxDegrees / angle, 1.0f));
}

}  // namespace

// Adds to the list without replacing it, so a new body needs ClearIgnoredColliders first. Null
// entries are skipped.
void KPlayerCamera::AddIgnoredColliders(std::span<engine::physics::Collider* const> colliders) {
    for (engine::physics::Collider* collider : colliders)
        if (collider) _ignoredColliders.emplace_back(collider);
}

void KPlayerCamera::Initialize(engine::Transform* followTransform) {
    _transform = &GetTransform();
    _targetVerticalAngle = 0.0f;
    // Starting from the current distance means that the first update has no zoom to catch up on,
    // unless the distance range forces one.
    _targetDistance = _currentDistance;
    SetFollowTransform(followTransform);
}

void KPlayerCamera::SetLocked(bool locked) {
    if (locked)
        LockRotation();
    else
        UnlockRotation();
}

void KPlayerCamera::SetFollowTransform(engine::Transform* followTransform) {
    _followTransform = followTransform;
    // Cleared before the null check, so that dropping the follow point also drops its constraint,
    // and the lock methods no longer touch it.
    _parentConstraint = nullptr;
    if (!followTransform) return;
    _planarDirection = quat::Forward(followTransform->GetRotation());
    // Snaps to the new point, so the camera does not glide over from the old one.
    _currentFollowPosition = followTransform->GetPosition();
    _parentConstraint = followTransform->GetGameObject().GetComponent<engine::anim::ParentConstraint>();
}

void KPlayerCamera::UnlockRotation() {
    // The flag changes even when there is no constraint or follow point; the pitch and view
    // direction then stay as they are.
    _isLocked = false;
    engine::anim::ParentConstraint* constraint = _parentConstraint.Get();
    engine::Transform* follow = _followTransform.Get();
    if (!constraint || !follow) return;
    _targetVerticalAngle = 0.0f;
    constraint->SetRotationAxis(engine::anim::ConstraintAxis::None);
    follow->SetLocalRotation(quat::Identity());
    // Read after the local rotation is reset, so the view starts from the parent's facing and not
    // from the turn held during the lock.
    _planarDirection = quat::Forward(follow->GetRotation());
}

void KPlayerCamera::LockRotation() {
    _isLocked = true;
    if (engine::anim::ParentConstraint* constraint = _parentConstraint.Get())
        constraint->SetRotationAxis(engine::anim::ConstraintAxis::All);
}

void KPlayerCamera::UpdateWithInput(float deltaTime, float zoomInput, const engine::Vector3& rotationInput) {
    engine::Transform* follow = _followTransform.Get();
    engine::Transform* camera = _transform.Get();
    if (!follow || !camera) return;

    // The look input is applied as a per-call amount, without deltaTime.
    const float x = invertX ? -rotationInput.x : rotationInput.x;
    const float y = invertY ? -rotationInput.y : rotationInput.y;

    // The planar turn, kept in the plane normal to the point's up (not normalised, as the
    // look rotation only needs its direction).
    const Vector3 up = quat::Up(follow->GetRotation());
    _planarDirection = quat::Euler(up * (x * rotationSpeed)) * _planarDirection;
    _planarDirection = vec::Cross(up, vec::Cross(_planarDirection, up));
    const Quaternion planar = quat::LookRotation(_planarDirection, up);

    // While locked, pitch input is ignored and the angle loses a share of itself per call: at
    // rotationSpeed 1 and 0.02 s, 2 percent. Otherwise positive y lowers the angle, which tilts
    // the view up.
    if (_isLocked)
        _targetVerticalAngle += (0.0f - _targetVerticalAngle) * Mathf::Clamp01(rotationSpeed * deltaTime);
    else
        _targetVerticalAngle =
            Mathf::Clamp(_targetVerticalAngle - y * rotationSpeed, minVerticalAngle, maxVerticalAngle);
    const Quaternion vertical = quat::Euler(_targetVerticalAngle, 0.0f, 0.0f);

    // The view never turns further than maxHorizontalAngle from the body's facing.
    const Quaternion limited = TurnTowards(follow->GetRotation(), planar, maxHorizontalAngle);
    // The pitch is on the right of the product, so it turns about the already limited view's own
    // right axis.
    const Quaternion rotation =
        quat::Slerp(camera->GetRotation(), limited * vertical, Approach(rotationSharpness, deltaTime));
    camera->SetRotation(rotation);
    // Storing the limited direction discards any turn beyond the limit. With a limit of 40, a push
    // to 60 is kept as 40, so turning back by 5 gives 35 at once.
    _planarDirection = quat::Forward(limited);

    // While obstructed, zoom starts from the distance actually shown. With a target of 8, a shown
    // distance of 3 and a zoom step of -1, the new target is 2; starting from 8 it would be 7 and
    // nothing would visibly move.
    const float base = _distanceIsObstructed && zoomInput != 0.0f ? _currentDistance : _targetDistance;
    _targetDistance = Mathf::Clamp(base + zoomInput * distanceMovementSpeed, minDistance, maxDistance);

    _currentFollowPosition =
        vec::Lerp(_currentFollowPosition, follow->GetPosition(), Approach(followingSharpness, deltaTime));

    // Obstructions between the follow point and where the camera wants to be, the body's own
    // colliders and hits from inside a collider left out.
    const Vector3 forward = quat::Forward(rotation);
    _distanceIsObstructed = false;
    float closest = std::numeric_limits<float>::infinity();
    _obstructionCount = engine::physics::Physics::SphereCastNonAlloc(
        _currentFollowPosition, obstructionCheckRadius, -forward, _obstructions, _targetDistance,
        obstructionLayers, engine::physics::QueryTriggerInteraction::Ignore);
    // The loop keeps the nearest accepted hit itself and does not rely on the order of the
    // results. Entries past the count may be left from earlier calls and are not read.
    for (int32_t i = 0; i < _obstructionCount; ++i) {
        const engine::physics::RaycastHit& hit = _obstructions[static_cast<size_t>(i)];
        if (IsIgnored(hit.collider) || hit.distance <= 0.0f || hit.distance >= closest) continue;
        closest = hit.distance;
        _obstructionHit = hit;
        _distanceIsObstructed = true;
    }

    // Separate sharpness values let the camera pull in quickly before an obstacle and drift back
    // out more slowly.
    if (_distanceIsObstructed)
        _currentDistance = Mathf::Lerp(_currentDistance, _obstructionHit.distance,
                                       Approach(obstructionSharpness, deltaTime));
    else
        _currentDistance =
            Mathf::Lerp(_currentDistance, _targetDistance, Approach(distanceMovementSharpness, deltaTime));

    camera->SetPosition(_currentFollowPosition - forward * _currentDistance +
                        quat::Right(rotation) * followPointFraming.x +
                        quat::Up(rotation) * followPointFraming.y);
}

bool KPlayerCamera::IsIgnored(const engine::physics::Collider* collider) const {
    for (const engine::Ref<engine::physics::Collider>& ignored : _ignoredColliders)
        if (ignored == collider) return true;
    return false;
}

}  // namespace game
