/*
 * Wires the movement states of a player body together by adding callbacks to each state's input,
 * before-update or after-update transitions. A callback tests its condition, makes the switch
 * itself and returns true, or returns false with the state unchanged. The callbacks hold
 * references to the states, so those must not be destroyed while a callback can still run.
 */
#include "game/characters/motor/PlayerStateTransitions.h"

#include "game/characters/motor/ClimbingState.h"
#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/StateMachine.h"
#include "game/characters/motor/SwimmingState.h"

namespace game {

namespace {

// The states belong to one character type and live as long as each other.
void InstallStandingToClimbing(DefaultState& standing, ClimbingState& climbing) {
    standing.AddInputTransition(
        [&climbing](IStateInput& inputs) { return climbing.TryEnterClimbingState(inputs); });
}

void InstallStandingToSwimming(DefaultState& standing, SwimmingState& swimming) {
    // The swimming state does the test, remembers the water and switches the machine, so nothing
    // is left to do here.
    standing.AddBeforeUpdateTransition([&swimming] { return swimming.TryEnterSwimmingState(); });
}

void InstallClimbingToStanding(ClimbingState& climbing, DefaultState& standing) {
    climbing.AddAfterUpdateTransition([&climbing, &standing] {
        // The machine pointer is set when a machine enters the state; without one there is nothing
        // to switch.
        if (!climbing.StateMachine || climbing.GetLadderState() != LadderClimbingState::UnClimbing)
            return false;
        climbing.StateMachine->TransitionTo(standing);
        return true;
    });
}

void InstallSwimmingToStanding(SwimmingState& swimming, DefaultState& standing) {
    swimming.AddBeforeUpdateTransition([&standing, &swimming] {
        if (!swimming.StateMachine || !swimming.HasLeftWater()) return false;
        // Forgets the water while leaving, so GetWaterCollider gives none until
        // TryEnterSwimmingState records one again.
        swimming.SetWaterZone(nullptr);
        swimming.StateMachine->TransitionTo(standing);
        return true;
    });
}

}  // namespace

void InstallPlayerStateTransitions(DefaultState& standing, SwimmingState& swimming) {
    InstallStandingToSwimming(standing, swimming);
    InstallSwimmingToStanding(swimming, standing);
}

void InstallPlayerClimbingTransitions(DefaultState& standing, ClimbingState& climbing) {
    InstallStandingToClimbing(standing, climbing);
    InstallClimbingToStanding(climbing, standing);
}

// Covers the same four transitions as the two functions above together; calling it as well as them
// would add each one twice.
void InstallPlayerStateTransitions(DefaultState& standing, SwimmingState& swimming, ClimbingState& climbing) {
    InstallStandingToClimbing(standing, climbing);
    InstallStandingToSwimming(standing, swimming);
    InstallClimbingToStanding(climbing, standing);
    InstallSwimmingToStanding(swimming, standing);
}

}  // namespace game
