#pragma once

namespace game {

class ClimbingState;
class DefaultState;
class SwimmingState;

// The transitions of a player body between the standing and swimming states, in the order
// the player's character type installs them (its climbing transitions join the same lists):
// standing, before the update: into the water when the swimming reference point is inside a
// recorded water trigger; swimming, before the update: back to standing once that point has
// left the water (or the water is gone), forgetting the water.
void InstallPlayerStateTransitions(DefaultState& standing, SwimmingState& swimming);

// The climbing transitions of a player body: standing, on input: onto a ladder on Interact
// while the capsule touches one; climbing, after the update: back to standing once the climb
// is over (UnClimbing).
void InstallPlayerClimbingTransitions(DefaultState& standing, ClimbingState& climbing);

// The whole table of a player body in its order: standing to climbing, standing to swimming,
// climbing to standing, swimming to standing.
void InstallPlayerStateTransitions(DefaultState& standing, SwimmingState& swimming, ClimbingState& climbing);

}  // namespace game
