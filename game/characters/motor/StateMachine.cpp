/*
 * Switches a body between movement states, keeping a pointer to the current one without owning it.
 */
#include "game/characters/motor/StateMachine.h"

#include "game/characters/motor/AbstractState.h"

namespace game {

StateMachine::StateMachine(Machine::AbstractState& defaultState) { TransitionTo(defaultState); }

void StateMachine::TransitionTo(Machine::AbstractState& next) {
    Machine::AbstractState* current = _state;
    if (current) current->OnExitState(&next);
    // Set before the entry, so OnEnterState can already use the machine.
    next.StateMachine = this;
    next.OnEnterState(current);
    _state = &next;
}

}  // namespace game
