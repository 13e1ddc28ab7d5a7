/*
 * Holds the numbers that the movement states read while they run, with defaults that a data file
 * can replace. The field list ties each member to its name in the data, and a check after reading
 * reports a crouching capsule that has no size. The states shown here keep a const reference to
 * the asset and read it at each use, so they hold no copies that could go stale.
 */
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/characters/motor/CharacterState.h"

namespace game {

// The movement tuning of one kind of body.
class CharacterControllerData : public engine::DataAsset {
public:
    // The water volumes' layer, exactly one layer.
    engine::physics::LayerMask waterLayer = 0;
    // Layers probed for ladders.
    engine::physics::LayerMask interactionLayer = 0;
    // Layers of the triggers a body records each step.
    engine::physics::LayerMask triggerLayer = 0;
    float maxStableMoveSpeed = 6.0f;
    float maxStableSprintSpeed = 10.0f;
    // A rate, not a speed: on stable ground a step closes 1 - exp(-sharpness * deltaTime) of the
    // gap to the wanted velocity. At 25 and a step of 0.02 s that is about 39%.
    float stableMovementSharpness = 25.0f;
    float orientationSharpness = 10.0f;
    float maxAirMoveSpeed = 10.0f;
    float airAccelerationSpeed = 5.0f;
    float drag = 0.1f;
    // Radius, height and offset. A height of twice the radius makes this a sphere, and the offset
    // of 0.5 puts its lowest point at the character's origin.
    CharacterDimensions crouchingDimensions{0.5f, 1.0f, 0.5f};
    float swimmingSpeed = 4.0f;
    float swimmingMovementSharpness = 5.0f;
    float climbingSpeed = 4.0f;
    // Seconds for each glide onto or off a ladder; 0 or less finishes the glide in one step.
    float anchoringDuration = 0.25f;
    bool allowJumpingWhenSliding = false;
    // With the default gravity of 30 and no drag, 10 lifts the body about 1.67 units: 10 * 10 / (2
    // * 30).
    float jumpSpeed = 10.0f;
    float jumpPreGroundingGraceTime = 0.2f;
    float jumpPostGroundingGraceTime = 0.4f;
    engine::Vector3 gravity{0.0f, -30.0f, 0.0f};
    bool orientTowardsGravity = false;
    bool instantRotation = false;
    // Names every field above; a new field has to be added here as well.
    ENGINE_FIELDS(CharacterControllerData, waterLayer, interactionLayer, triggerLayer, maxStableMoveSpeed,
                  maxStableSprintSpeed, stableMovementSharpness, orientationSharpness, maxAirMoveSpeed,
                  airAccelerationSpeed, drag, crouchingDimensions, swimmingSpeed, swimmingMovementSharpness,
                  climbingSpeed, anchoringDuration, allowJumpingWhenSliding, jumpSpeed,
                  jumpPreGroundingGraceTime, jumpPostGroundingGraceTime, gravity, orientTowardsGravity,
                  instantRotation)

    void OnFieldsRead(engine::FieldProblems& problems) const {
        // Written as "not greater than 0" so that NaN is reported too, which a test for "0 or
        // less" would let through.
        if (!(crouchingDimensions.radius > 0.0f) || !(crouchingDimensions.height > 0.0f))
            problems.Add("crouchingDimensions", "a capsule's radius and height must be greater than 0");
    }

    engine::physics::LayerMask WaterLayer() const { return waterLayer; }
    engine::physics::LayerMask InteractionLayer() const { return interactionLayer; }
    engine::physics::LayerMask TriggerLayer() const { return triggerLayer; }
    float MaxStableMoveSpeed() const { return maxStableMoveSpeed; }
    float MaxStableSprintSpeed() const { return maxStableSprintSpeed; }
    float StableMovementSharpness() const { return stableMovementSharpness; }
    float OrientationSharpness() const { return orientationSharpness; }
    float MaxAirMoveSpeed() const { return maxAirMoveSpeed; }
    float AirAccelerationSpeed() const { return airAccelerationSpeed; }
    float Drag() const { return drag; }
    const CharacterDimensions& CrouchingDimensions() const { return crouchingDimensions; }
    float SwimmingSpeed() const { return swimmingSpeed; }
    float SwimmingMovementSharpness() const { return swimmingMovementSharpness; }
    float ClimbingSpeed() const { return climbingSpeed; }
    float AnchoringDuration() const { return anchoringDuration; }
    bool AllowJumpingWhenSliding() const { return allowJumpingWhenSliding; }
    float JumpSpeed() const { return jumpSpeed; }
    float JumpPreGroundingGraceTime() const { return jumpPreGroundingGraceTime; }
    float JumpPostGroundingGraceTime() const { return jumpPostGroundingGraceTime; }
    const engine::Vector3& Gravity() const { return gravity; }
    bool OrientTowardsGravity() const { return orientTowardsGravity; }
    bool InstantRotation() const { return instantRotation; }
};

}  // namespace game
