/*
 * Advances one monster's state machine and, on its own random timer, switches the idle animation
 * variant. The conditions are held as references into the AIConditions passed in, so that object
 * must outlive this one.
 */
#include "game/gameplay/ai/AIBehaviour.h"

#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIStateContext.h"
#include "game/gameplay/ai/animation/AIAnimation.h"

namespace game {

AIBehaviour::AIBehaviour(AIAgent& agent, AIAnimation& animation, const AIConditions& conditions)
    : _agent(agent),
      _animation(animation),
      _data(agent.GetData()),
      _fleeCondition(conditions.GetFleeCondition()),
      _attackCondition(conditions.GetAttackCondition()),
      _guardCondition(conditions.GetGuardCondition()),
      _stateContext(std::make_shared<AIStateContext>(*this)) {
    // Started only once make_shared has returned, so StateContext() is already valid for a state
    // that asks for it while being entered.
    _stateContext->Start();
    _nextIdleTime = engine::Time::GameTime() + _data.idleAnimationDuration.Rand();
}

AIBehaviour::~AIBehaviour() = default;

void AIBehaviour::Stop() { _stateContext->Blank(); }

void AIBehaviour::Resume() { _stateContext->Wander(); }

void AIBehaviour::Reset() {
    _stateContext->Blank();
    _stateContext->Wander();
}

void AIBehaviour::Execute() {
    _stateContext->Update();
    UpdateIdleState();
}

void AIBehaviour::UpdateIdleState() {
    const float now = engine::Time::GameTime();
    if (now < _nextIdleTime) return;
    // Counted from now, not from the missed deadline: due at 10, reached at 12 with a draw of 5,
    // the next change comes at 17.
    _nextIdleTime = now + _data.idleAnimationDuration.Rand();
    _animation.SetNextIdleState();
}

}  // namespace game
