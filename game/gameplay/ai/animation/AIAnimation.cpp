/*
 * Chooses animation variants for a monster and turns each choice into a wait. The constructor
 * copies counts, orders and durations out of the data; a trigger method then reads the current
 * variant from the animator, steps it with GetNextState, writes it back, fires the trigger and
 * waits. The animator holds the current variant, so no counter is kept here.
 */
#include "game/gameplay/ai/animation/AIAnimation.h"

#include "engine/core/Random.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimator.h"

namespace game {

AIAnimation::AIAnimation(AICharacterAnimator& animator, const AIAgentData& data)
    : _animator(animator),
      _data(data),
      _idleClipsCount(static_cast<int32_t>(data.IdleAnimationCollection().Clips().size())),
      _tauntClipsCount(static_cast<int32_t>(data.TauntAnimationCollection().Clips().size())),
      _meleeAttackClipsCount(static_cast<int32_t>(data.MeleeAttackCollection().Items().size())),
      _rangeAttackClipsCount(static_cast<int32_t>(data.RangeAttackCollection().Items().size())),
      _hitClipsCount(static_cast<int32_t>(data.HitAnimationCollection().Clips().size())),
      _idleOrder(data.IdleAnimationCollection().Order()),
      _tauntOrder(data.TauntAnimationCollection().Order()),
      _meleeAttackOrder(data.MeleeAttackCollection().Order()),
      _rangeAttackOrder(data.RangeAttackCollection().Order()),
      _tauntWaiters(InitializeWaiters(data.TauntAnimationCollection())),
      _meleeAttackWaiters(InitializeWaiters(data.MeleeAttackCollection())),
      _rangeAttackWaiters(InitializeWaiters(data.RangeAttackCollection())),
      _hitWaiters(InitializeWaiters(data.HitAnimationCollection())) {}

std::vector<float> AIAnimation::InitializeWaiters(const AnimationCollection& collection) {
    std::vector<float> waiters;
    waiters.reserve(collection.Clips().size());
    // A null clip still takes a slot with 0 seconds, which keeps the waits lined up with the
    // variant numbers.
    for (const auto& clip : collection.Clips()) waiters.push_back(clip ? clip->Duration() : 0.0f);
    return waiters;
}

std::vector<float> AIAnimation::InitializeWaiters(const AttackCollection& collection) {
    std::vector<float> waiters;
    waiters.reserve(collection.Items().size());
    for (const auto& item : collection.Items()) {
        // Either the item or its clip may be null; both cases give a 0 second slot, so later items
        // keep their index.
        const AIAnimationData* clip = item ? item->ClipData() : nullptr;
        waiters.push_back(clip ? clip->Duration() : 0.0f);
    }
    return waiters;
}

float AIAnimation::WaitOf(const std::vector<float>& waiters, int32_t variant) {
    // A kind with no variants still gets a variant number from GetNextState, so an index outside
    // the list is expected here and means no wait.
    if (variant < 0 || static_cast<size_t>(variant) >= waiters.size()) return 0.0f;
    return waiters[static_cast<size_t>(variant)];
}

int32_t AIAnimation::GetMeleeAttackState() const { return _animator.GetMeleeAttackState(); }

int32_t AIAnimation::GetRangeAttackState() const { return _animator.GetRangeAttackState(); }

int32_t AIAnimation::GetNextState(int32_t currentState, int32_t countStates, CollectionOrder order) {
    // The upper bound is exclusive, so 3 variants give 0, 1 or 2. The same variant may come up
    // twice in a row.
    if (order == CollectionOrder::Random) return engine::Random::Current().Range(0, countStates);
    // Nothing to step through: the current variant stays, rather than a modulo by zero.
    if (countStates <= 0) return currentState;
    // With 3 variants, 0 leads to 1, and 2 wraps to 0.
    return (currentState + 1) % countStates;
}

void AIAnimation::SetNextIdleState() {
    // Random order passes this test even with no variants, and then sets variant 0.
    if (_idleClipsCount <= 0 && _idleOrder == CollectionOrder::Sequence) return;
    _animator.SetIdleState(GetNextState(_animator.GetIdleState(), _idleClipsCount, _idleOrder));
}

engine::Routine AIAnimation::TriggerMeleeAttack() {
    const int32_t variant =
        GetNextState(_animator.GetMeleeAttackState(), _meleeAttackClipsCount, _meleeAttackOrder);
    // The variant goes in before the trigger fires, so the animator already holds the new number
    // when the attack starts.
    _animator.SetMeleeAttackState(variant);
    _animator.TriggerMeleeAttack();
    const float seconds = WaitOf(_meleeAttackWaiters, variant);
    co_await engine::WaitForSeconds(seconds);
}

engine::Routine AIAnimation::TriggerRangeAttack() {
    const int32_t variant =
        GetNextState(_animator.GetRangeAttackState(), _rangeAttackClipsCount, _rangeAttackOrder);
    _animator.SetRangeAttackState(variant);
    _animator.TriggerRangeAttack();
    // Looked up by the variant just chosen, so the wait matches the clip that was triggered, not
    // the one before it.
    const float seconds = WaitOf(_rangeAttackWaiters, variant);
    co_await engine::WaitForSeconds(seconds);
}

engine::Routine AIAnimation::TriggerTaunt() {
    // Steps on from the animator's own taunt number, separate from the melee and range ones, so
    // the three sequences do not disturb each other.
    const int32_t variant = GetNextState(_animator.GetTauntState(), _tauntClipsCount, _tauntOrder);
    _animator.SetTauntState(variant);
    _animator.TriggerTaunt();
    const float seconds = WaitOf(_tauntWaiters, variant);
    co_await engine::WaitForSeconds(seconds);
}

engine::Routine AIAnimation::TriggerHit() {
    _animator.TriggerHit();
    // No variant is chosen for a hit, so the first duration is used; with no hit clips it is 0.
    const float seconds = WaitOf(_hitWaiters, 0);
    co_await engine::WaitForSeconds(seconds);
}

void AIAnimation::Alive() { _animator.SetDeadState(false); }

void AIAnimation::Dead() { _animator.SetDeadState(true); }

// Uses no member, so it can be awaited without an AIAnimation object.
engine::Routine AIAnimation::Wait(float seconds) { co_await engine::WaitForSeconds(seconds); }

}  // namespace game
