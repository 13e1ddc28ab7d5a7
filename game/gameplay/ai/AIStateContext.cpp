/*
 * Runs a monster's state machine: Update forwards to the current state, and ChangeState exits the
 * old state, logs the switch and enters the new one. Until the first change there is no current
 * state, and Update does nothing.
 */
#include "game/gameplay/ai/AIStateContext.h"

#include <string>

#include "engine/core/Log.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIBehaviour.h"

namespace game {

namespace {

const char* NameOf(BehaviourState state) {
    switch (state) {
        case BehaviourState::Blank:
            return "Blank";
        case BehaviourState::Wander:
            return "Wander";
        case BehaviourState::Follow:
            return "Follow";
        case BehaviourState::Cautious:
            return "Cautious";
        case BehaviourState::Flee:
            return "Flee";
        case BehaviourState::Attack:
            return "Attack";
        case BehaviourState::Guard:
            return "Guard";
    }
    return "?";
}

}  // namespace

AIStateContext::AIStateContext(AIBehaviour& behaviour)
    : _behaviour(behaviour),
      _blankState(*this),
      _wanderState(*this),
      _fleeState(*this),
      _guardState(*this),
      _attackState(*this) {}

void AIStateContext::Update() {
    if (_currentState) _currentState->UpdateState();
}

void AIStateContext::ChangeState(IState& state) {
    if (_currentState == &state) return;
    if (_currentState) _currentState->OnExitState();
    // Logged before _currentState is overwritten, since the line names the old state too.
    engine::Log::Info(std::string("[AIAgent] '") + _behaviour.Agent().GetName() + "' " +
                      (_currentState ? NameOf(_currentState->GetBehaviourState()) : "none") + " -> " +
                      NameOf(state.GetBehaviourState()));
    _currentState = &state;
    // If entering Flee switches to Wander, that nested call exits Flee and enters Wander before
    // Flee's OnEnterState returns, so nothing may follow this call that assumes state is still
    // current.
    state.OnEnterState();
}

}  // namespace game
