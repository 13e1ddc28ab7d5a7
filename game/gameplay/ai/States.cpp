/*
 * Implements the wander, flee, guard and attack states of a monster. Entering a state gives the
 * agent its orders; the updates then ask the context for the next state when conditions change or
 * a flight ends. Taunts and attacks run as routines that wait for an animation, and while one is
 * in progress its flag makes UpdateState return at once, which holds back these changes. The
 * routines hold the context weakly, since it can be gone when the animation ends.
 */
#include "game/gameplay/ai/States.h"

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/routines/RoutineHost.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIBehaviour.h"
#include "game/gameplay/ai/AISensation.h"
#include "game/gameplay/ai/AIStateContext.h"
#include "game/gameplay/ai/animation/AIAnimation.h"

namespace game {

namespace {

float Now() { return engine::Time::GameTime(); }

void StartOnMonster(AIAgent& agent, engine::Routine routine) {
    if (engine::RoutineHost* host = agent.GetRoutineHost()) host->StartRoutine(std::move(routine));
}

}  // namespace

// ---- wander

WanderState::WanderState(AIStateContext& context) : AbstractState(context) {
    // The first taunt also waits a drawn delay instead of being due at once.
    _nextTauntTime = Now() + context.Behaviour().Data().tauntWanderDelay.Rand();
}

void WanderState::OnEnterState() {
    _tauntInProgress = false;
    AIAgent& agent = Context.Behaviour().Agent();
    const AIAgentData& data = Context.Behaviour().Data();
    agent.StopRotation();
    agent.ResumeMovement();
    const WanderType type = data.wanderType;
    if (type == WanderType::Waypoints && !agent.GetWaypoints().empty()) {
        agent.Wander(agent.GetWaypoints(), data.wanderWaypointsOrder, data.wanderDelay);
    } else if (type == WanderType::AroundAgent) {
        agent.Wander(data.wanderDistance, data.wanderDelay);
    } else if (type == WanderType::AroundPosition) {
        agent.Wander(agent.GetStartingPosition(), data.wanderDistance, data.wanderDelay);
    } else {
        // A waypoint type with an empty route ends up here too, and the monster goes to its
        // starting position.
        agent.Follow(agent.GetStartingPosition());
    }
}

void WanderState::UpdateState() {
    if (_tauntInProgress) return;
    AIBehaviour& behaviour = Context.Behaviour();
    // The order is the priority. When guard and attack both hold, guard is chosen first, and its
    // own update can then move on to attack.
    if (behaviour.FleeCondition().IsTrue()) {
        Context.Flee();
    } else if (behaviour.GuardCondition().IsTrue()) {
        Context.Guard();
    } else if (behaviour.AttackCondition().IsTrue()) {
        Context.Attack();
    } else {
        TauntCheck();
    }
}

void WanderState::TauntCheck() {
    AIBehaviour& behaviour = Context.Behaviour();
    const float now = Now();
    if (!behaviour.Animation().HasTaunt() || now < _nextTauntTime) return;
    // Set before the roll, so a failed roll also costs a full delay: at time 40 with a drawn delay
    // of 12 and a chance of 0.3, a roll of 0.7 means no taunt and no new roll before 52.
    _nextTauntTime = now + behaviour.Data().tauntWanderDelay.Rand();
    if (engine::Random::Current().Value() > behaviour.Data().tauntWanderChance) return;
    StartOnMonster(behaviour.Agent(), TauntRoutine(Context.weak_from_this(), this));
}

// The state is a bare pointer, so it is touched only after the weak context proves to be alive.
// The check is repeated after the await because the context can go away during the animation.
engine::Routine WanderState::TauntRoutine(std::weak_ptr<AIStateContext> context, WanderState* state) {
    if (context.expired()) co_return;
    state->_tauntInProgress = true;
    state->Context.Behaviour().Agent().StopMovement();
    co_await state->Context.Behaviour().Animation().TriggerTaunt();
    if (context.expired()) co_return;
    state->Context.Behaviour().Agent().ResumeMovement();
    state->_tauntInProgress = false;
}

// ---- flee

void FleeState::OnEnterState() {
    AIBehaviour& behaviour = Context.Behaviour();
    UnitView* target = behaviour.FleeCondition().GetTarget();
    _fleeTarget = target;
    if (!target) {
        Context.Wander();
        return;
    }
    AIAgent& agent = behaviour.Agent();
    agent.StopRotation();
    agent.ResumeMovement();
    agent.Flee(target->GetTransform(), behaviour.Data().fleeThreatDistance);
}

void FleeState::UpdateState() {
    // No condition is polled here, so a flight is not broken off for guard or attack; it lasts
    // until the agent reports it finished.
    if (Context.Behaviour().Agent().IsFleeFinished()) Context.Wander();
}

// ---- guard

void GuardState::OnEnterState() {
    LookAtTarget(Context.Behaviour().GuardCondition().GetTarget());
    // The taunt is rolled on entry only, not per update, and the delay carries over when this
    // state is entered again.
    TauntCheck();
}

void GuardState::LookAtTarget(UnitView* target) {
    if (!target) {
        Context.Wander();
        return;
    }
    _suspiciousTarget = target;
    AIAgent& agent = Context.Behaviour().Agent();
    agent.ResumeRotation();
    agent.StopMovement();
    agent.RotateTowards(target->GetTransform(), 0.0f);
}

void GuardState::UpdateState() {
    if (_tauntInProgress) return;
    AIBehaviour& behaviour = Context.Behaviour();
    if (behaviour.FleeCondition().IsTrue()) {
        Context.Flee();
    } else if (behaviour.AttackCondition().IsTrue()) {
        Context.Attack();
    } else if (!behaviour.GuardCondition().IsTrue()) {
        Context.Wander();
    } else if (UnitView* target = behaviour.GuardCondition().GetTarget(); target != _suspiciousTarget.Get()) {
        // Re-aims without entering the state again, so no taunt is rolled; a null target leads to
        // wander instead.
        LookAtTarget(target);
    }
}

void GuardState::TauntCheck() {
    AIBehaviour& behaviour = Context.Behaviour();
    const float now = Now();
    if (!behaviour.Animation().HasTaunt() || now < _nextTauntTime) return;
    _nextTauntTime = now + behaviour.Data().tauntGuardDelay.Rand();
    if (engine::Random::Current().Value() > behaviour.Data().tauntGuardChance) return;
    StartOnMonster(behaviour.Agent(), TauntRoutine(Context.weak_from_this(), this));
}

engine::Routine GuardState::TauntRoutine(std::weak_ptr<AIStateContext> context, GuardState* state) {
    if (context.expired()) co_return;
    state->_tauntInProgress = true;
    co_await state->Context.Behaviour().Animation().TriggerTaunt();
    if (context.expired()) co_return;
    state->_tauntInProgress = false;
}

// ---- attack

AttackState::AttackState(AIStateContext& context)
    : AbstractState(context), _sensation(context.Behaviour().Agent().GetSensation()) {}

void AttackState::OnEnterState() {
    _attackInProgress = false;
    Context.Behaviour().Agent().SetMovementSprint();
    StartChase(Context.Behaviour().AttackCondition().GetTarget());
}

void AttackState::StartChase(UnitView* target) {
    if (!target) {
        Context.Wander();
        return;
    }
    _attackTarget = target;
    AIAgent& agent = Context.Behaviour().Agent();
    agent.Follow(target->GetTransform());
    agent.StopRotation();
    agent.ResumeMovement();
    // Despite the names, these hold the earliest time of the next attack, so zero clears any delay
    // left from the previous target.
    _lastRangeAttackTime = 0.0f;
    _lastMeleeAttackTime = 0.0f;
}

void AttackState::UpdateState() {
    if (_attackInProgress) return;
    AIBehaviour& behaviour = Context.Behaviour();
    if (behaviour.FleeCondition().IsTrue()) {
        Context.Flee();
        return;
    }
    if (!behaviour.AttackCondition().IsTrue()) {
        Context.Wander();
        return;
    }
    UnitView* target = behaviour.AttackCondition().GetTarget();
    if (target != _attackTarget.Get()) {
        StartChase(target);
        return;
    }
    // An unseen target is still followed; only the attacks wait for sight.
    if (!_sensation.IsTargetVisible(target)) return;
    const float distance = engine::vec::Distance(behaviour.Agent().GetPosition(), target->GetPosition());
    TryRangeAttack(distance);
    // When both ranges match, the ranged attack is tried first; the melee check reads
    // _attackInProgress again and gives way if that attack has already begun.
    TryMeleeAttack(distance);
}

void AttackState::TryRangeAttack(float distance) {
    AIBehaviour& behaviour = Context.Behaviour();
    if (!behaviour.Data().rangeAttackDistance.InRange(distance) || _attackInProgress ||
        !behaviour.Animation().HasRangeAttack() || Now() < _lastRangeAttackTime)
        return;
    StartOnMonster(behaviour.Agent(), AttackRoutine(Context.weak_from_this(), this, false));
}

void AttackState::TryMeleeAttack(float distance) {
    AIBehaviour& behaviour = Context.Behaviour();
    if (!behaviour.Data().meleeAttackDistance.InRange(distance) || _attackInProgress ||
        !behaviour.Animation().HasMeleeAttack() || Now() < _lastMeleeAttackTime)
        return;
    StartOnMonster(behaviour.Agent(), AttackRoutine(Context.weak_from_this(), this, true));
}

engine::Routine AttackState::AttackRoutine(std::weak_ptr<AIStateContext> context, AttackState* state,
                                           bool melee) {
    UnitView* target = state->_attackTarget.Get();
    // Leaves before the flag is set, so a lost target does not block later updates.
    if (context.expired() || !target) co_return;
    AIBehaviour& behaviour = state->Context.Behaviour();
    state->_attackInProgress = true;
    behaviour.Agent().StopMovement();
    behaviour.Agent().ResumeRotation();
    behaviour.Agent().RotateTowards(target->GetTransform(), 0.0f);
    if (melee)
        co_await behaviour.Animation().TriggerMeleeAttack();
    else
        co_await behaviour.Animation().TriggerRangeAttack();
    if (context.expired()) co_return;
    behaviour.Agent().StopRotation();
    behaviour.Agent().ResumeMovement();
    const AIAgentData& data = behaviour.Data();
    // The delay counts from the end of the animation and only for the kind just used: a melee
    // attack ending at 30 with a drawn delay of 2 allows the next at 32, while a ranged one may
    // come sooner.
    if (melee)
        state->_lastMeleeAttackTime = Now() + data.meleeAttackDelay.Rand();
    else
        state->_lastRangeAttackTime = Now() + data.rangeAttackDelay.Rand();
    state->_attackInProgress = false;
}

// Undoes the sprint set on entry, so that it does not carry over into the next state.
void AttackState::OnExitState() { Context.Behaviour().Agent().ResetSprint(); }

}  // namespace game
