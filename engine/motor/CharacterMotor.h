#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/motor/MotorTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::physics {
class CapsuleCollider;
class PhysicsWorld;
struct QueryShape;
}  // namespace engine::physics

namespace engine::motor {

class PlatformMover;

// A kinematic character: an upright capsule that, once per fixed step, is pushed out of what
// it overlaps, probes the ground under it, asks its controller for rotation and velocity,
// and moves by collide-and-slide (stepping up low obstructions, sliding along walls and
// steep slopes). It rides the platform mover it stands on. The capsule is the object's
// CapsuleCollider (added if missing), sized by the motor; the motor's own queries never see
// it. Disabling the component stops the motor's own simulation; its poses, probes and
// queries stay usable (a body placed by someone else).
//
// The motor's object is expected to be unscaled; the capsule is given in its local space,
// its centre `capsuleYOffset` above the character's origin.
class CharacterMotor final : public Component {
public:
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;
    float capsuleYOffset = 1.0f;
    // Steepest ground (degrees from the character's up) the character stands on.
    float maxStableSlopeAngle = 60.0f;
    // Layers the character may stand on; other ground is always unstable.
    physics::LayerMask stableGroundLayers = physics::AllLayers;
    // Added to the short ground probe of a character that was not on stable ground.
    float groundDetectionExtraDistance = 0.0f;
    bool stepHandling = true;
    float maxStepHeight = 0.5f;
    // The top of a step must be at least this deep to be stepped on.
    float minRequiredStepDepth = 0.1f;
    int32_t maxMovementIterations = 5;
    int32_t maxDecollisionIterations = 3;
    // Shows, between fixed steps, the pose interpolated between the last two steps on the
    // transform (the capsule stays at the simulated pose).
    bool interpolate = false;
    ENGINE_FIELDS(CharacterMotor, capsuleRadius, capsuleHeight, capsuleYOffset, maxStableSlopeAngle,
                  stableGroundLayers, groundDetectionExtraDistance, stepHandling, maxStepHeight,
                  minRequiredStepDepth, maxMovementIterations, maxDecollisionIterations, interpolate)
    void OnFieldsRead(FieldProblems& problems) const;

    // How far the capsule keeps from what it touches.
    static constexpr float SkinWidth = 0.01f;

    void SetController(ICharacterMotorController* controller) { _controller = controller; }
    ICharacterMotorController* GetController() const { return _controller; }

    // ---- capsule
    void SetCapsuleDimensions(float radius, float height, float yOffset);
    physics::CapsuleCollider* Capsule() const;

    // ---- pose
    // The pose the simulation works on (the transform shows it, or an interpolation of it).
    Vector3 TransientPosition() const { return _transientPosition; }
    Quaternion TransientRotation() const { return _transientRotation; }
    Vector3 CharacterUp() const;
    Vector3 CharacterForward() const;
    Vector3 CharacterRight() const;
    // Teleports, transform included. With bypassInterpolation the previous step's pose is
    // moved too, so an interpolating motor does not glide there.
    void SetPosition(const Vector3& position, bool bypassInterpolation = true);
    void SetRotation(const Quaternion& rotation, bool bypassInterpolation = true);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation,
                                bool bypassInterpolation = true);
    // Sets the simulated pose and the pose its step starts from, leaving the transform to
    // whoever places the body (replication).
    void SetSimulatedPose(const Vector3& position, const Quaternion& rotation);

    // ---- velocity
    // The motor's own velocity, without that of a platform it stands on.
    const Vector3& BaseVelocity() const { return _baseVelocity; }
    void SetBaseVelocity(const Vector3& velocity) { _baseVelocity = velocity; }
    // The velocity the platform it stood on gave it in the last step.
    const Vector3& AttachedMoverVelocity() const { return _attachedVelocity; }
    Vector3 Velocity() const { return _baseVelocity + _attachedVelocity; }
    PlatformMover* AttachedMover() const;
    // The velocity that moves from `from` to `to` in deltaTime (zero for a deltaTime of 0).
    Vector3 GetVelocityForMovePosition(const Vector3& from, const Vector3& to, float deltaTime) const;
    // `direction` turned into the surface's plane, keeping its heading relative to the
    // character's up (unit length, zero when degenerate).
    Vector3 GetDirectionTangentToSurface(const Vector3& direction, const Vector3& surfaceNormal) const;

    // ---- grounding
    const GroundingReport& Grounding() const { return _grounding; }
    const GroundingReport& PreviousGrounding() const { return _previousGrounding; }
    // No ground probing (so no grounding and no snapping) for `time` seconds, starting with
    // the next step (a jump).
    void ForceUnground(float time = 0.1f);
    bool MustUnground() const;
    bool IsStableOnNormal(const Vector3& normal) const;
    // Probes for ground from `probingPosition` down to `probingDistance`; on stable ground the
    // position is snapped onto it.
    void ProbeGround(Vector3& probingPosition, const Quaternion& atRotation, float probingDistance,
                     GroundingReport& report) const;
    // The grounding part of a step for a body placed from outside: the last report becomes
    // the previous one, the ground is probed at the given pose (unless ungrounding is forced;
    // the pose is not changed), the unground timer runs down, and the controller's
    // post-grounding callback runs.
    void UpdateGroundingAt(const Vector3& position, const Quaternion& rotation, float deltaTime);

    // ---- solving switches
    void SetGroundSolving(bool enabled) { _solveGrounding = enabled; }
    bool IsGroundSolving() const { return _solveGrounding; }
    void SetCollisionSolving(bool enabled) { _solveCollisions = enabled; }
    bool IsCollisionSolving() const { return _solveCollisions; }

    // ---- queries of the character's own capsule (never seeing that capsule itself)
    // The layers the capsule's layer collides with in the physics world's matrix.
    physics::LayerMask CollidableLayers() const;
    int CharacterOverlap(const Vector3& position, const Quaternion& rotation,
                         std::span<physics::Collider*> results, physics::LayerMask layers,
                         physics::QueryTriggerInteraction triggers, float inflate = 0.0f) const;

    // One fixed step; the motor system calls it for every enabled motor in turn.
    void Simulate(float deltaTime);
    // Puts the interpolated pose on the transform (the motor system, between fixed steps).
    void ApplyInterpolation(float alpha);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    physics::PhysicsWorld& World() const;
    physics::QueryShape ShapeAt(const Vector3& position, const Quaternion& rotation,
                                float inflate = 0.0f) const;
    physics::QueryFilter SolidFilter() const;
    bool Sweep(const Vector3& position, const Quaternion& rotation, const Vector3& direction, float distance,
               physics::RaycastHit& hit) const;
    bool Ray(const Vector3& origin, const Vector3& direction, float distance, physics::RaycastHit& hit) const;
    bool IsStableGround(const physics::Collider& collider, const Vector3& normal) const;
    float GroundProbeDistance() const;
    void RideMover(float deltaTime);
    void UpdateMoverAttachment();
    void ResolveOverlaps();
    void MoveWithCollisions(Vector3& velocity, float deltaTime);
    bool TryStepUp(Vector3& position, const Vector3& moveDirection, float remaining,
                   const physics::RaycastHit& hit, float& consumed);
    void WritePose();
    void ApplyCapsule();

    ICharacterMotorController* _controller = nullptr;
    Ref<physics::CapsuleCollider> _capsule;
    Vector3 _transientPosition{0.0f, 0.0f, 0.0f};
    Quaternion _transientRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The pose the last step started from (interpolation).
    Vector3 _initialPosition{0.0f, 0.0f, 0.0f};
    Quaternion _initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _baseVelocity{0.0f, 0.0f, 0.0f};
    Vector3 _attachedVelocity{0.0f, 0.0f, 0.0f};
    Ref<PlatformMover> _attachedMover;
    GroundingReport _grounding;
    GroundingReport _previousGrounding;
    bool _mustUngroundRequested = false;
    float _mustUngroundTimer = 0.0f;
    bool _solveGrounding = true;
    bool _solveCollisions = true;
    mutable std::array<physics::Collider*, 16> _overlaps{};
};

}  // namespace engine::motor
