#pragma once

#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace engine::motor {

// What a ground probe found under the character.
struct GroundingReport {
    bool foundAnyGround = false;
    // Found ground whose slope the character can stand on (and on a stable layer).
    bool isStableOnGround = false;
    // The surface normal at the ground point; the character's up when nothing was found.
    Vector3 groundNormal{0.0f, 1.0f, 0.0f};
    Vector3 groundPoint{0.0f, 0.0f, 0.0f};
    Ref<physics::Collider> groundCollider;
};

// How the motor judged one movement hit.
struct HitStabilityReport {
    // The hit surface is ground the character could stand on.
    bool isStable = false;
    // The character stepped up onto the obstruction instead of sliding along it.
    bool stepDetected = false;
};

}  // namespace engine::motor
