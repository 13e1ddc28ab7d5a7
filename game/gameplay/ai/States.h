#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/ai/IState.h"

namespace game {

class AISensation;

// The monster does nothing new; its actions go on as they were.
class BlankState final : public Behaviours::AbstractState {
public:
    using AbstractState::AbstractState;
    BehaviourState GetBehaviourState() const override { return BehaviourState::Blank; }
};

// Walks its route or around, and now and then taunts; hands over to flee, guard or attack.
class WanderState final : public Behaviours::AbstractState {
public:
    // Draws the first taunt time.
    explicit WanderState(AIStateContext& context);
    BehaviourState GetBehaviourState() const override { return BehaviourState::Wander; }
    void OnEnterState() override;
    void UpdateState() override;

    bool IsTauntInProgress() const { return _tauntInProgress; }

private:
    void TauntCheck();
    static engine::Routine TauntRoutine(std::weak_ptr<AIStateContext> context, WanderState* state);

    float _nextTauntTime = 0.0f;
    bool _tauntInProgress = false;
};

// Runs from the flee condition's target until it is far enough.
class FleeState final : public Behaviours::AbstractState {
public:
    using AbstractState::AbstractState;
    BehaviourState GetBehaviourState() const override { return BehaviourState::Flee; }
    void OnEnterState() override;
    void UpdateState() override;

private:
    engine::Ref<UnitView> _fleeTarget;
};

// Stands and keeps turning to face a suspicious target; taunts on entering.
class GuardState final : public Behaviours::AbstractState {
public:
    using AbstractState::AbstractState;
    BehaviourState GetBehaviourState() const override { return BehaviourState::Guard; }
    void OnEnterState() override;
    void UpdateState() override;

    bool IsTauntInProgress() const { return _tauntInProgress; }

private:
    void LookAtTarget(UnitView* target);
    void TauntCheck();
    static engine::Routine TauntRoutine(std::weak_ptr<AIStateContext> context, GuardState* state);

    engine::Ref<UnitView> _suspiciousTarget;
    float _nextTauntTime = 0.0f;
    bool _tauntInProgress = false;
};

// Chases the attack condition's target at a sprint and strikes it when it is in a band of
// distance and was in sight at the last sensing update; a ranged attack goes first.
class AttackState final : public Behaviours::AbstractState {
public:
    explicit AttackState(AIStateContext& context);
    BehaviourState GetBehaviourState() const override { return BehaviourState::Attack; }
    void OnEnterState() override;
    void UpdateState() override;
    void OnExitState() override;

    bool IsAttackInProgress() const { return _attackInProgress; }

private:
    void StartChase(UnitView* target);
    void TryRangeAttack(float distance);
    void TryMeleeAttack(float distance);
    // One strike, melee or ranged: stand, face the target, play the attack, then wait out its delay.
    static engine::Routine AttackRoutine(std::weak_ptr<AIStateContext> context, AttackState* state,
                                         bool melee);

    AISensation& _sensation;
    engine::Ref<UnitView> _attackTarget;
    float _lastRangeAttackTime = 0.0f;
    float _lastMeleeAttackTime = 0.0f;
    bool _attackInProgress = false;
};

}  // namespace game
