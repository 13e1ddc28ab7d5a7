#pragma once

namespace game {

class DefaultState;
class SwimmingState;

// The transitions of a player body between the standing and swimming states, in the order
// the player's character type installs them (its climbing transitions join the same lists):
// standing, before the update: into the water when the swimming reference point is inside a
// recorded water trigger; swimming, before the update: back to standing once that point has
// left the water (or the water is gone), forgetting the water.
void InstallPlayerStateTransitions(DefaultState& standing, SwimmingState& swimming);

}  // namespace game
