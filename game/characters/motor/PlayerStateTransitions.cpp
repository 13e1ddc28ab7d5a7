#include "game/characters/motor/PlayerStateTransitions.h"

#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/StateMachine.h"
#include "game/characters/motor/SwimmingState.h"

namespace game {

void InstallPlayerStateTransitions(DefaultState& standing, SwimmingState& swimming) {
    // The states belong to one character type and live as long as each other.
    standing.AddBeforeUpdateTransition([&swimming] { return swimming.TryEnterSwimmingState(); });
    swimming.AddBeforeUpdateTransition([&standing, &swimming] {
        if (!swimming.StateMachine || !swimming.HasLeftWater()) return false;
        swimming.SetWaterZone(nullptr);
        swimming.StateMachine->TransitionTo(standing);
        return true;
    });
}

}  // namespace game
