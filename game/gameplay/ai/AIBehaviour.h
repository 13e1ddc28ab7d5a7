#pragma once

#include <memory>

#include "game/gameplay/ai/AIConditions.h"

namespace game {

class AIAgent;
class AIAgentData;
class AIAnimation;
class AIStateContext;

// One monster's behaviour: the state machine over its three conditions, and the idle variant
// changes.
class AIBehaviour {
public:
    // Enters the wander state at once, which starts the first movement.
    AIBehaviour(AIAgent& agent, AIAnimation& animation, const AIConditions& conditions);
    ~AIBehaviour();
    AIBehaviour(const AIBehaviour&) = delete;
    AIBehaviour& operator=(const AIBehaviour&) = delete;

    AIAgent& Agent() const { return _agent; }
    AIAnimation& Animation() const { return _animation; }
    const AIAgentData& Data() const { return _data; }
    ICondition& FleeCondition() const { return _fleeCondition; }
    ICondition& AttackCondition() const { return _attackCondition; }
    ICondition& GuardCondition() const { return _guardCondition; }
    AIStateContext& StateContext() const { return *_stateContext; }

    void Stop();
    void Resume();
    // Blank, then wander: the wander state is entered afresh even when it was current.
    void Reset();
    void Execute();
    void UpdateIdleState();

private:
    AIAgent& _agent;
    AIAnimation& _animation;
    const AIAgentData& _data;
    ICondition& _fleeCondition;
    ICondition& _attackCondition;
    ICondition& _guardCondition;
    std::shared_ptr<AIStateContext> _stateContext;
    float _nextIdleTime = 0.0f;
};

}  // namespace game
