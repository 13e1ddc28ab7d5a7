#pragma once

#include <cstdint>
#include <vector>

#include "engine/routines/Routine.h"
#include "game/characters/ai/AIAnimationData.h"

namespace game {

class AIAgentData;
class AICharacterAnimator;

// The agent's side of a monster's animator: picks the next variant of a kind (in sequence or
// at random), sets it with its trigger and lets the caller wait for that variant's duration.
// The counts and waits are taken once, when the agent is built.
class AIAnimation {
public:
    // The animator must outlive this object; the data is read only here.
    AIAnimation(AICharacterAnimator& animator, const AIAgentData& data);

    int32_t GetMeleeAttackState() const;
    int32_t GetRangeAttackState() const;

    bool HasTaunt() const { return _tauntClipsCount > 0; }
    bool HasMeleeAttack() const { return _meleeAttackClipsCount > 0; }
    bool HasRangeAttack() const { return _rangeAttackClipsCount > 0; }
    bool HasHit() const { return _hitClipsCount > 0; }

    // The next idle variant; with no idle variants in sequence order nothing changes.
    void SetNextIdleState();

    // Random: uniform in [0, countStates), 0 when there are none. Sequence: the one after
    // `currentState`, wrapping; `currentState` itself when there are none.
    static int32_t GetNextState(int32_t currentState, int32_t countStates, CollectionOrder order);

    // Each sets the next variant and fires its trigger inside the call that starts it, then
    // waits that variant's duration (its clip's length times its speed). After that first step
    // the routine no longer touches this object.
    engine::Routine TriggerRangeAttack();
    engine::Routine TriggerMeleeAttack();
    engine::Routine TriggerTaunt();
    // Fires the hit trigger and waits the first hit reaction's duration.
    engine::Routine TriggerHit();
    void Alive();
    void Dead();

    static engine::Routine Wait(float seconds);

    // The waits, in seconds, of each kind's variants.
    const std::vector<float>& TauntWaiters() const { return _tauntWaiters; }
    const std::vector<float>& MeleeAttackWaiters() const { return _meleeAttackWaiters; }
    const std::vector<float>& RangeAttackWaiters() const { return _rangeAttackWaiters; }
    const std::vector<float>& HitWaiters() const { return _hitWaiters; }

private:
    static std::vector<float> InitializeWaiters(const AnimationCollection& collection);
    static std::vector<float> InitializeWaiters(const AttackCollection& collection);
    static float WaitOf(const std::vector<float>& waiters, int32_t variant);

    AICharacterAnimator& _animator;
    const AIAgentData& _data;
    int32_t _idleClipsCount = 0;
    int32_t _tauntClipsCount = 0;
    int32_t _meleeAttackClipsCount = 0;
    int32_t _rangeAttackClipsCount = 0;
    int32_t _hitClipsCount = 0;
    CollectionOrder _idleOrder = CollectionOrder::Sequence;
    CollectionOrder _tauntOrder = CollectionOrder::Sequence;
    CollectionOrder _meleeAttackOrder = CollectionOrder::Sequence;
    CollectionOrder _rangeAttackOrder = CollectionOrder::Sequence;
    std::vector<float> _tauntWaiters;
    std::vector<float> _meleeAttackWaiters;
    std::vector<float> _rangeAttackWaiters;
    std::vector<float> _hitWaiters;
};

}  // namespace game
