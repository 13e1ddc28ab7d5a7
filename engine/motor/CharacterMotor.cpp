/*
 * Moves an upright capsule through the physics world one fixed step at a time, working on a
 * transient pose that reaches the transform at the end. Simulate fixes the order: ride the
 * platform, push out of overlaps, probe the ground, ask the controller for rotation and velocity,
 * sweep and slide, write the pose. The grounding report ties these together: it sets the next
 * probe's reach, the platform to ride and whether walls and steps get grounded treatment. The
 * controller's callbacks run inside the step and may change the motor's state, so each phase reads
 * the fields afresh.
 */
#include "engine/motor/CharacterMotor.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/motor/MotorSystem.h"
#include "engine/motor/PlatformMover.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::motor {

namespace {

using physics::Collider;
using physics::QueryTriggerInteraction;
using physics::RaycastHit;

// Below this the remaining movement of a step is spent.
constexpr float MinimumMove = 1e-5f;
// How far past an obstruction's face the step probe looks for its top.
constexpr float StepProbeInset = 0.02f;

// Adapter from the query filter's plain function pointer to the controller. The context is the
// _controller pointer stored by SolidFilter; the const_cast is needed because the filter carries
// it as a const pointer while the callback is not const.
bool AcceptForController(const void* context, const Collider& collider) {
    const auto* controller = static_cast<const ICharacterMotorController*>(context);
    return const_cast<ICharacterMotorController*>(controller)->IsColliderValidForCollisions(collider);
}

// The part of a rotation about `axis` (the platform's turn as a character standing on it
// feels it).
Quaternion TwistAbout(const Quaternion& rotation, const Vector3& axis) {
    // Keeping w and the part of (x, y, z) that lies along the axis, then normalizing, leaves the
    // turn about that axis. The axis must have unit length. A 30 degree yaw about up comes back
    // unchanged, while a 30 degree tilt about a level axis has no part along up and becomes the
    // identity.
    const Vector3 v(rotation.x, rotation.y, rotation.z);
    const Vector3 projected = axis * vec::Dot(v, axis);
    const Quaternion twist(rotation.w, projected.x, projected.y, projected.z);
    return quat::Normalize(twist);
}

}  // namespace

void CharacterMotor::OnFieldsRead(FieldProblems& problems) const {
    // Written as a negated comparison so that NaN is reported as well.
    if (!(capsuleRadius > 0.0f)) problems.Add("capsuleRadius", "must be greater than 0");
    if (!(capsuleHeight > 0.0f)) problems.Add("capsuleHeight", "must be greater than 0");
    if (maxStableSlopeAngle < 0.0f || maxStableSlopeAngle > 90.0f)
        problems.Add("maxStableSlopeAngle", "must be between 0 and 90 degrees");
    if (groundDetectionExtraDistance < 0.0f)
        problems.Add("groundDetectionExtraDistance", "must not be negative");
    if (maxStepHeight < 0.0f) problems.Add("maxStepHeight", "must not be negative");
    if (minRequiredStepDepth < 0.0f) problems.Add("minRequiredStepDepth", "must not be negative");
    if (maxMovementIterations < 1 || maxMovementIterations > 32)
        problems.Add("maxMovementIterations", "must be between 1 and 32");
    // Zero is allowed here, unlike for movement iterations: it turns the push-out of overlaps off.
    if (maxDecollisionIterations < 0 || maxDecollisionIterations > 32)
        problems.Add("maxDecollisionIterations", "must be between 0 and 32");
}

// ---- lifecycle

void CharacterMotor::Awake() {
    // An existing capsule is reused, and its size is then overwritten from the motor's fields.
    // _capsule must be set before ApplyCapsule, which does nothing without it.
    physics::CapsuleCollider* capsule = GetComponent<physics::CapsuleCollider>();
    if (!capsule) capsule = &GetGameObject().AddComponent<physics::CapsuleCollider>();
    _capsule = capsule;
    ApplyCapsule();
    _transientPosition = _initialPosition = GetTransform().GetPosition();
    _transientRotation = _initialRotation = GetTransform().GetRotation();
}

void CharacterMotor::OnEnable() {
    // While switched off someone else placed the body: carry on from where it stands.
    _transientPosition = _initialPosition = GetTransform().GetPosition();
    _transientRotation = _initialRotation = GetTransform().GetRotation();
    MotorSystem::Of(GetApplication()).Add(*this);
}

void CharacterMotor::OnDisable() {
    MotorSystem::Of(GetApplication()).Remove(*this);
    // With the override gone, the capsule is no longer held at the last simulated pose while
    // something else moves the object.
    if (physics::CapsuleCollider* capsule = _capsule.Get()) capsule->ClearPoseOverride();
}

physics::PhysicsWorld& CharacterMotor::World() const { return physics::PhysicsWorld::Of(*this); }

physics::CapsuleCollider* CharacterMotor::Capsule() const { return _capsule.Get(); }

PlatformMover* CharacterMotor::AttachedMover() const { return _attachedMover.Get(); }

// ---- capsule

void CharacterMotor::SetCapsuleDimensions(float radius, float height, float yOffset) {
    // The negated comparisons also refuse NaN. A refused call leaves the fields and the capsule as
    // they were.
    if (!(radius > 0.0f) || !(height > 0.0f) || !std::isfinite(yOffset)) {
        Log::Error("[motor] SetCapsuleDimensions: radius and height must be positive and finite");
        return;
    }
    capsuleRadius = radius;
    capsuleHeight = height;
    capsuleYOffset = yOffset;
    ApplyCapsule();
}

void CharacterMotor::ApplyCapsule() {
    physics::CapsuleCollider* capsule = _capsule.Get();
    // Before Awake there is no capsule yet; the fields keep the new size and Awake applies it.
    if (!capsule) return;
    if (capsule->direction != 1) capsule->SetDirection(1);
    capsule->SetDimensions(capsuleRadius, capsuleHeight, Vector3(0.0f, capsuleYOffset, 0.0f));
}

// ---- pose

Vector3 CharacterMotor::CharacterUp() const { return _transientRotation * vec::Up; }
Vector3 CharacterMotor::CharacterForward() const { return _transientRotation * vec::Forward; }
Vector3 CharacterMotor::CharacterRight() const { return _transientRotation * vec::Right; }

// Without bypassInterpolation the step's starting pose stays behind, so ApplyInterpolation blends
// from the old place to the new one. When interpolating, WritePose also moves the capsule's pose
// override, which would otherwise remain at the old position.
void CharacterMotor::SetPosition(const Vector3& position, bool bypassInterpolation) {
    _transientPosition = position;
    if (bypassInterpolation) _initialPosition = position;
    GetTransform().SetPosition(position);
    if (interpolate) WritePose();
}

void CharacterMotor::SetRotation(const Quaternion& rotation, bool bypassInterpolation) {
    _transientRotation = quat::Normalize(rotation);
    if (bypassInterpolation) _initialRotation = _transientRotation;
    GetTransform().SetRotation(_transientRotation);
    if (interpolate) WritePose();
}

void CharacterMotor::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                                            bool bypassInterpolation) {
    SetPosition(position, bypassInterpolation);
    SetRotation(rotation, bypassInterpolation);
}

void CharacterMotor::SetSimulatedPose(const Vector3& position, const Quaternion& rotation) {
    // Start and end of the step become equal, so interpolation gives this same pose for any alpha.
    _transientPosition = _initialPosition = position;
    _transientRotation = _initialRotation = quat::Normalize(rotation);
}

Vector3 CharacterMotor::GetVelocityForMovePosition(const Vector3& from, const Vector3& to,
                                                   float deltaTime) const {
    return deltaTime > 0.0f ? (to - from) / deltaTime : vec::Zero;
}

Vector3 CharacterMotor::GetDirectionTangentToSurface(const Vector3& direction,
                                                     const Vector3& surfaceNormal) const {
    // The first product is level and perpendicular to the heading; crossing the normal with it
    // gives the line in the surface above that heading. With up (0, 1, 0), direction (0, 0, 1) and
    // normal (0, 0.8, -0.6) the result is (0, 0.6, 0.8), straight up the slope. A direction
    // parallel to up has no heading and gives zero.
    const Vector3 right = vec::Cross(direction, CharacterUp());
    return vec::Normalized(vec::Cross(surfaceNormal, right));
}

// ---- queries

physics::LayerMask CharacterMotor::CollidableLayers() const {
    return World().GetLayerCollisionMask(GetGameObject().GetLayer());
}

physics::QueryShape CharacterMotor::ShapeAt(const Vector3& position, const Quaternion& rotation,
                                            float inflate) const {
    // The height grows by twice the inflation so both ends gain as much as the sides: inflating
    // 0.5 by 2.0 by 0.1 gives radius 0.6 and height 2.2.
    return physics::QueryShape::Capsule(position + rotation * Vector3(0.0f, capsuleYOffset, 0.0f), rotation,
                                        capsuleRadius + inflate, capsuleHeight + 2.0f * inflate);
}

// The filter shared by sweeps, rays and overlap resolution, so that they agree on what is solid.
// It holds the raw controller pointer and is built for immediate use, not for keeping.
physics::QueryFilter CharacterMotor::SolidFilter() const {
    physics::QueryFilter filter;
    filter.layers = CollidableLayers();
    filter.triggers = QueryTriggerInteraction::Ignore;
    filter.ignore = _capsule.Get();
    if (_controller) {
        filter.accept = &AcceptForController;
        filter.context = _controller;
    }
    return filter;
}

int CharacterMotor::CharacterOverlap(const Vector3& position, const Quaternion& rotation,
                                     std::span<physics::Collider*> results, physics::LayerMask layers,
                                     QueryTriggerInteraction triggers, float inflate) const {
    // Layers and triggers come from the caller, and the controller's collider check is not
    // consulted here, unlike in SolidFilter.
    physics::QueryFilter filter;
    filter.layers = layers;
    filter.triggers = triggers;
    filter.ignore = _capsule.Get();
    return World().Overlap(ShapeAt(position, rotation, inflate), filter, results);
}

bool CharacterMotor::Sweep(const Vector3& position, const Quaternion& rotation, const Vector3& direction,
                           float distance, RaycastHit& hit) const {
    return World().Sweep(ShapeAt(position, rotation), direction, distance, SolidFilter(),
                         physics::SweepStart::ReportBlocking, hit);
}

bool CharacterMotor::Ray(const Vector3& origin, const Vector3& direction, float distance,
                         RaycastHit& hit) const {
    return World().Raycast(origin, direction, distance, SolidFilter(), hit);
}

// ---- grounding

bool CharacterMotor::IsStableOnNormal(const Vector3& normal) const {
    // The limit itself counts as stable: with 60 degrees, a slope of exactly 60 can be stood on.
    return vec::Angle(CharacterUp(), normal) <= maxStableSlopeAngle;
}

bool CharacterMotor::IsStableGround(const physics::Collider& collider, const Vector3& normal) const {
    return (stableGroundLayers & physics::LayerBit(collider.GetGameObject().GetLayer())) != 0 &&
           IsStableOnNormal(normal);
}

// The flag covers the next grounding update even for a time of 0; the timer covers those after it.
// With 0.1 seconds and steps of 0.04, the timer reads 0.1, 0.06 and 0.02 at three updates, which
// skip the probe, and the fourth probes again. A later call replaces the time left, even with a
// shorter one.
void CharacterMotor::ForceUnground(float time) {
    _mustUngroundRequested = true;
    _mustUngroundTimer = Mathf::Max(time, 0.0f);
}

bool CharacterMotor::MustUnground() const { return _mustUngroundRequested || _mustUngroundTimer > 0.0f; }

float CharacterMotor::GroundProbeDistance() const {
    // A character that stood on stable ground looks far enough to follow slopes and steps
    // down; one in the air only finds ground it is about to touch.
    const float airborne = 2.0f * SkinWidth + Mathf::Max(groundDetectionExtraDistance, 0.0f);
    // Reads the last report, so it must run before that report is replaced. With the default
    // fields the reach is 0.02 in the air and 0.5 after stable ground.
    if (!_grounding.isStableOnGround) return airborne;
    return Mathf::Max(airborne, Mathf::Max(capsuleRadius, maxStepHeight));
}

void CharacterMotor::ProbeGround(Vector3& probingPosition, const Quaternion& atRotation,
                                 float probingDistance, GroundingReport& report) const {
    // Up comes from the rotation passed in, not from the motor's own, so other poses can be
    // probed.
    const Vector3 up = atRotation * vec::Up;
    report = GroundingReport{};
    report.groundNormal = up;
    RaycastHit hit;
    // The extra skin width makes up for the gap the capsule keeps, so the requested distance is
    // measured from its resting height.
    const float distance = Mathf::Max(probingDistance, 2.0f * SkinWidth) + SkinWidth;
    if (!Sweep(probingPosition, atRotation, -up, distance, hit)) return;
    report.foundAnyGround = true;
    report.groundNormal = hit.normal;
    report.groundPoint = hit.point;
    report.groundCollider = hit.collider;
    const bool layerStable =
        (stableGroundLayers & physics::LayerBit(hit.collider->GetGameObject().GetLayer())) != 0;
    // Unstable ground is still reported as found, but the position is left alone so that the
    // capsule does not stick to steep slopes.
    if (layerStable && vec::Angle(up, hit.normal) <= maxStableSlopeAngle) {
        report.isStableOnGround = true;
        // Leaves exactly one skin width of gap. A hit at 0.2 lowers the position by 0.19; a hit at
        // 0.004 raises it by 0.006.
        probingPosition -= up * (hit.distance - SkinWidth);
    }
}

void CharacterMotor::UpdateGroundingAt(const Vector3& position, const Quaternion& rotation, float deltaTime) {
    _previousGrounding = _grounding;
    if (_solveGrounding && !MustUnground()) {
        // ProbeGround snaps the position it is given, so it gets a copy, and the snapped result is
        // dropped.
        Vector3 probe = position;
        GroundingReport report;
        ProbeGround(probe, rotation, GroundProbeDistance(), report);
        _grounding = report;
    } else {
        _grounding = GroundingReport{};
        _grounding.groundNormal = rotation * vec::Up;
    }
    _mustUngroundRequested = false;
    _mustUngroundTimer = Mathf::Max(_mustUngroundTimer - deltaTime, 0.0f);
    if (_controller) _controller->PostGroundingUpdate(deltaTime);
}

// ---- the step

void CharacterMotor::Simulate(float deltaTime) {
    // A step that is zero, negative or NaN is skipped, which also protects the division by
    // deltaTime in RideMover.
    if (!(deltaTime > 0.0f) || !_controller) return;
    ICharacterMotorController& controller = *_controller;
    _initialPosition = _transientPosition;
    _initialRotation = _transientRotation;

    controller.BeforeCharacterUpdate(deltaTime);
    // The callback may have switched the motor off or handed it to another controller.
    if (_controller != &controller || !IsActiveAndEnabled()) return;

    // Riding comes before overlap resolution so that a platform carrying the character into a wall
    // is corrected within the same step. The mover is the one found by an earlier step's
    // grounding.
    RideMover(deltaTime);
    if (_solveCollisions) ResolveOverlaps();

    _previousGrounding = _grounding;
    if (_solveGrounding && !MustUnground()) {
        // Taken before the call because ProbeGround clears _grounding, which the distance depends
        // on.
        const float probeDistance = GroundProbeDistance();
        ProbeGround(_transientPosition, _transientRotation, probeDistance, _grounding);
    } else {
        _grounding = GroundingReport{};
        _grounding.groundNormal = CharacterUp();
    }
    // Cleared before the later callbacks, so a ForceUnground made in PostGroundingUpdate or
    // UpdateVelocity survives to the next step's probe. It also makes this step's movement count
    // as not grounded.
    _mustUngroundRequested = false;
    _mustUngroundTimer = Mathf::Max(_mustUngroundTimer - deltaTime, 0.0f);
    // Must follow the probe, whose ground collider it reads, and precede UpdateVelocity, so that
    // the controller sees the momentum inherited from a platform.
    UpdateMoverAttachment();
    controller.PostGroundingUpdate(deltaTime);

    Quaternion rotation = _transientRotation;
    controller.UpdateRotation(rotation, deltaTime);
    _transientRotation = quat::Normalize(rotation);

    // The velocity is edited in place. It arrives as the last step's collisions left it, so speed
    // lost against a wall stays lost unless the controller restores it.
    controller.UpdateVelocity(_baseVelocity, deltaTime);
    // A single NaN or infinity here would spread into the position and stay there through later
    // steps.
    if (!std::isfinite(_baseVelocity.x) || !std::isfinite(_baseVelocity.y) ||
        !std::isfinite(_baseVelocity.z)) {
        Log::Error("[motor] The controller of '" + GetName() +
                   "' gave a velocity that is not finite; it is zeroed");
        _baseVelocity = vec::Zero;
    }
    if (_solveCollisions)
        MoveWithCollisions(_baseVelocity, deltaTime);
    else
        _transientPosition += _baseVelocity * deltaTime;

    // Runs before the pose is written, so a pose change made in this callback still reaches the
    // transform in this step.
    controller.AfterCharacterUpdate(deltaTime);
    WritePose();
}

void CharacterMotor::RideMover(float deltaTime) {
    PlatformMover* mover = _attachedMover.Get();
    if (!mover || !mover->IsActiveAndEnabled()) {
        _attachedVelocity = vec::Zero;
        return;
    }
    const Vector3 carried = mover->CarryPoint(_transientPosition);
    // Derived from the distance actually carried, so a turning platform's sideways motion is
    // included: 0.1 units in 0.02 seconds gives 5 units per second.
    _attachedVelocity = (carried - _transientPosition) / deltaTime;
    _transientPosition = carried;
    // Taking just the turn about the character's up keeps it upright on a platform that tilts.
    _transientRotation =
        quat::Normalize(TwistAbout(mover->StepRotation(), CharacterUp()) * _transientRotation);
}

void CharacterMotor::UpdateMoverAttachment() {
    // Stays null on unstable ground and in the air, which detaches the character from its
    // platform. Walking from a platform straight onto other stable ground detaches too, but adds
    // no momentum.
    PlatformMover* now = nullptr;
    if (_grounding.isStableOnGround)
        if (Collider* ground = _grounding.groundCollider.Get())
            now = ground->GetComponentInParent<PlatformMover>();
    if (now == _attachedMover.Get()) return;
    // Leaving a platform for the air keeps its momentum.
    if (_attachedMover && !_grounding.isStableOnGround) _baseVelocity += _attachedVelocity;
    _attachedMover = now;
}

// Repeats because leaving one collider can push the capsule into another. It stops early when
// nothing overlaps; overlap left after the last iteration waits for the next step.
void CharacterMotor::ResolveOverlaps() {
    const physics::QueryFilter filter = SolidFilter();
    for (int32_t iteration = 0; iteration < maxDecollisionIterations; ++iteration) {
        const int count = World().Overlap(ShapeAt(_transientPosition, _transientRotation), filter, _overlaps);
        if (count == 0) return;
        bool moved = false;
        for (int i = 0; i < count; ++i) {
            Vector3 direction;
            float depth = 0.0f;
            // Measured again at the current position for each collider, since an earlier push may
            // already have cleared it.
            if (!World().ComputePenetration(ShapeAt(_transientPosition, _transientRotation),
                                            *_overlaps[static_cast<size_t>(i)], direction, depth))
                continue;
            // The added skin width lets the sweeps that follow start clear of the surface.
            _transientPosition += direction * (depth + SkinWidth);
            moved = true;
        }
        // Nothing moved, so another pass would find the same overlaps.
        if (!moved) return;
    }
}

// Collide and slide: sweep, advance to the contact, bend the rest of the movement along what was
// hit, and repeat. The velocity is bent in the same way and is the motor's base velocity, so the
// result carries over to the next step. Movement left when the iterations run out is dropped.
void CharacterMotor::MoveWithCollisions(Vector3& velocity, float deltaTime) {
    const Vector3 up = CharacterUp();
    const bool grounded = _grounding.isStableOnGround && !MustUnground();
    Vector3 remaining = velocity * deltaTime;
    std::array<Vector3, 3> planes{};
    size_t planeCount = 0;

    const auto constrain = [](Vector3& v, const Vector3& normal) {
        // Removes just the part heading into the plane; movement away from it is untouched. For
        // normal (0, 0, 1), (3, 0, -4) becomes (3, 0, 0).
        if (vec::Dot(v, normal) < 0.0f) v = vec::ProjectOnPlane(v, normal);
    };

    for (int32_t iteration = 0; iteration < maxMovementIterations; ++iteration) {
        const float distance = vec::Magnitude(remaining);
        // Also keeps the division below from running on a zero length.
        if (distance <= MinimumMove) break;
        const Vector3 direction = remaining / distance;
        RaycastHit hit;
        // Looks one skin width further than the move, to notice surfaces the capsule would
        // otherwise end too close to.
        if (!Sweep(_transientPosition, _transientRotation, direction, distance + SkinWidth, hit)) {
            _transientPosition += remaining;
            remaining = vec::Zero;
            break;
        }
        // For a move of 0.1, a hit at 0.06 allows 0.05 and leaves 0.05 to slide. A hit closer than
        // the skin would give a negative travel, so it is clamped to 0.
        const float travel = Mathf::Clamp(hit.distance - SkinWidth, 0.0f, distance);
        _transientPosition += direction * travel;
        remaining = direction * (distance - travel);

        HitStabilityReport report;
        report.isStable = IsStableGround(*hit.collider, hit.normal);
        // Stable slopes are followed rather than stepped on, and a character in the air does not
        // climb steps.
        if (!report.isStable && grounded) {
            float consumed = 0.0f;
            if (TryStepUp(_transientPosition, direction, distance - travel, hit, consumed)) {
                report.stepDetected = true;
                if (_controller) _controller->OnMovementHit(*hit.collider, hit.normal, hit.point, report);
                // The step can use more than was left, hence the floor of 0. Continuing here skips
                // the sliding planes, so the obstruction just climbed does not slow the velocity.
                remaining = direction * Mathf::Max(distance - travel - consumed, 0.0f);
                continue;
            }
        }
        if (_controller) _controller->OnMovementHit(*hit.collider, hit.normal, hit.point, report);

        Vector3 normal = hit.normal;
        if (grounded) {
            if (report.isStable) {
                // A rise in the ground: go on along it at the same speed.
                const float remainingLength = vec::Magnitude(remaining);
                // Turned rather than projected, since projection would shorten it: (0, 0, 0.05) on
                // a slope with normal (0, 0.8, -0.6) becomes (0, 0.03, 0.04), still 0.05 long.
                remaining = GetDirectionTangentToSurface(remaining, normal) * remainingLength;
                velocity = GetDirectionTangentToSurface(velocity, normal) * vec::Magnitude(velocity);
            } else {
                // Walls neither lift a grounded character nor press it into the ground.
                const Vector3 flat = vec::Normalized(vec::ProjectOnPlane(normal, up));
                // A normal parallel to up, such as that of a flat ceiling, has no level part and
                // is kept as it is.
                if (flat != vec::Zero) normal = flat;
            }
        }

        bool known = false;
        // Normals within about 2.6 degrees count as one plane, so touching the same wall again
        // does not use up a slot.
        for (size_t p = 0; p < planeCount; ++p) known = known || vec::Dot(planes[p], normal) > 0.999f;
        if (!known) {
            if (planeCount == planes.size()) {
                // Boxed in: stop here.
                remaining = vec::Zero;
                velocity = vec::Zero;
                break;
            }
            planes[planeCount++] = normal;
        }
        constrain(remaining, normal);
        constrain(velocity, normal);
        // Pushed back into an earlier plane: follow the crease between the two.
        for (size_t p = 0; p < planeCount; ++p) {
            const Vector3& other = planes[p];
            if (vec::Dot(other, normal) > 0.999f) continue;
            // Happens in corners sharper than a right angle, where sliding off one wall leads into
            // the other. Projecting onto one plane and then the other would bounce between them.
            // Between two upright walls the crease is vertical, so level movement ends there. The
            // small tolerance ignores rounding.
            if (vec::Dot(remaining, other) < -1e-6f || vec::Dot(velocity, other) < -1e-6f) {
                const Vector3 crease = vec::Normalized(vec::Cross(normal, other));
                remaining = crease * vec::Dot(remaining, crease);
                velocity = crease * vec::Dot(velocity, crease);
                break;
            }
        }
    }
}

// Looks for a stable top behind the obstruction, then tries the climb as lift, forward and down.
// Position and consumed are written on success alone, so after a refusal the caller can go on
// sliding from where it was.
bool CharacterMotor::TryStepUp(Vector3& position, const Vector3& moveDirection, float remaining,
                               const RaycastHit& hit, float& consumed) {
    if (!stepHandling || !(maxStepHeight > 0.0f)) return false;
    const Vector3 up = CharacterUp();
    const Vector3 forward = vec::Normalized(vec::ProjectOnPlane(moveDirection, up));
    if (forward == vec::Zero) return false;
    Vector3 into = -vec::Normalized(vec::ProjectOnPlane(hit.normal, up));
    // A contact whose normal points straight along up tells nothing about where the face is, so
    // the movement's heading stands in.
    if (into == vec::Zero) into = forward;
    // The capsule's lowest point: with offset 1.0 and height 2.0 this is the character's origin.
    const Vector3 bottom = position + up * (capsuleYOffset - capsuleHeight * 0.5f);

    // The obstruction's top, just past its face, no higher than a step.
    const Vector3 atFace = hit.point - up * vec::Dot(hit.point - bottom, up);
    const float probeLength = maxStepHeight + SkinWidth;
    RaycastHit top;
    // The ray starts a little above the step limit and ends at foot level, so a top below the feet
    // is not found.
    if (!Ray(atFace + into * StepProbeInset + up * probeLength, -up, probeLength, top)) return false;
    const float stepHeight = vec::Dot(top.point - bottom, up);
    // The ray reaches a skin width beyond the limit, so a top at 0.505 can be hit with a limit of
    // 0.5 and is refused here.
    if (stepHeight <= 0.0f || stepHeight > maxStepHeight || !IsStableGround(*top.collider, top.normal))
        return false;
    // A depth within the inset was already covered by the first ray. The second point has to be
    // stable and above the feet, but may differ in height from the first.
    if (minRequiredStepDepth > StepProbeInset) {
        RaycastHit deep;
        if (!Ray(atFace + into * minRequiredStepDepth + up * probeLength, -up, probeLength, deep))
            return false;
        if (vec::Dot(deep.point - bottom, up) <= 0.0f || !IsStableGround(*deep.collider, deep.normal))
            return false;
    }

    // Room for the whole capsule above the step.
    const Vector3 lifted = position + up * (stepHeight + SkinWidth);
    if (CharacterOverlap(lifted, _transientRotation, _overlaps, CollidableLayers(),
                         QueryTriggerInteraction::Ignore) > 0)
        return false;

    // Forward far enough for the rounded bottom to rest on the step's edge as stable ground.
    const float restingOffset =
        capsuleRadius * std::sin(Mathf::Clamp(maxStableSlopeAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const float minimumForward =
        Mathf::Max(capsuleRadius + SkinWidth - restingOffset + 0.01f, 2.0f * SkinWidth);
    const float forwardDistance = Mathf::Max(remaining, minimumForward);
    Vector3 ahead = lifted + forward * forwardDistance;
    RaycastHit block;
    if (Sweep(lifted, _transientRotation, forward, forwardDistance + SkinWidth, block)) {
        const float travel = Mathf::Max(block.distance - SkinWidth, 0.0f);
        // Something above the step may cut the advance short, but not below the distance needed to
        // rest on the edge.
        if (travel < Mathf::Min(forwardDistance, minimumForward)) return false;
        ahead = lifted + forward * travel;
    }

    GroundingReport landing;
    Vector3 settled = ahead;
    // Lowers the capsule from its lifted height and lets ProbeGround snap it, so the step ends
    // with the same gap and stability test as ordinary ground.
    ProbeGround(settled, _transientRotation, stepHeight + 2.0f * SkinWidth, landing);
    if (!landing.isStableOnGround) return false;
    consumed = vec::Distance(ahead, lifted);
    position = settled;
    return true;
}

// ---- output

void CharacterMotor::WritePose() {
    if (interpolate) {
        // The capsule stays where the simulation is; the transform shows an interpolation.
        if (physics::CapsuleCollider* capsule = _capsule.Get())
            capsule->SetPoseOverride(_transientPosition, _transientRotation);
        return;
    }
    // An override left from when interpolation was on would keep the capsule apart from the
    // transform.
    if (physics::CapsuleCollider* capsule = _capsule.Get()) capsule->ClearPoseOverride();
    GetTransform().SetPositionAndRotation(_transientPosition, _transientRotation);
}

void CharacterMotor::ApplyInterpolation(float alpha) {
    if (!interpolate) return;
    // Clamped so the shown pose never runs past the simulated one. Moving from x = 1.0 to 1.2, an
    // alpha of 0.25 shows 1.05.
    const float t = Mathf::Clamp01(alpha);
    GetTransform().SetPositionAndRotation(vec::Lerp(_initialPosition, _transientPosition, t),
                                          quat::Slerp(_initialRotation, _transientRotation, t));
}

}  // namespace engine::motor
