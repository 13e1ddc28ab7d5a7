#include "game/gameplay/ai/AIStateContext.h"

namespace game {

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
    _currentState = &state;
    state.OnEnterState();
}

}  // namespace game
