#pragma once

#include <memory>

#include "game/gameplay/ai/States.h"

namespace game {

class AIBehaviour;

// The five states of one monster and the current one. The routines the states start hold it
// weakly: once it is gone, so is the agent, and they stop.
class AIStateContext : public std::enable_shared_from_this<AIStateContext> {
public:
    // Makes the states; Start enters the wander state (it needs the context's shared owner).
    explicit AIStateContext(AIBehaviour& behaviour);
    void Start() { Wander(); }

    void Blank() { ChangeState(_blankState); }
    void Wander() { ChangeState(_wanderState); }
    void Flee() { ChangeState(_fleeState); }
    void Guard() { ChangeState(_guardState); }
    void Attack() { ChangeState(_attackState); }

    void Update();
    // Nothing when the state is current. The new state is current before its enter step runs,
    // so an enter step may change state again; the machine ends in the last state entered.
    void ChangeState(IState& state);

    IState* GetCurrentState() const { return _currentState; }
    AIBehaviour& Behaviour() const { return _behaviour; }

private:
    AIBehaviour& _behaviour;
    BlankState _blankState;
    WanderState _wanderState;
    FleeState _fleeState;
    GuardState _guardState;
    AttackState _attackState;
    IState* _currentState = nullptr;
};

}  // namespace game
