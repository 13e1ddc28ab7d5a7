/*
 * Answers each condition's target question by asking the agent's sensation anew, with no result
 * stored here. IsTrue and a later GetTarget are therefore separate lookups, and the second may
 * return another unit or null.
 */
#include "game/gameplay/ai/Conditions.h"

#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AISensation.h"

namespace game {

UnitView* GuardWhenHasSuspiciousTargetCondition::GetTarget() {
    return _agent.GetSensation().GetClosestSuspiciousTarget();
}

UnitView* FleeWhenHasAnyTargetCondition::GetTarget() { return _agent.GetSensation().GetClosestTarget(); }

UnitView* FleeWhenHasAttackerTargetCondition::GetTarget() {
    return _agent.GetSensation().GetClosestAttackerTarget();
}

// Low health alone is not enough; there must be a unit to flee from. GetTarget ignores health, so
// it can return a unit while this is false.
bool FleeWhenHealthIsLowCondition::IsTrue() { return _agent.IsLowHealth() && GetTarget() != nullptr; }

UnitView* FleeWhenHealthIsLowCondition::GetTarget() { return _agent.GetSensation().GetClosestTarget(); }

UnitView* AttackWhenHasExpiredSuspiciousTargetCondition::GetTarget() {
    return _agent.GetSensation().GetClosestExpiredSuspiciousTarget();
}

UnitView* AttackWhenHasAttackerTargetCondition::GetTarget() {
    return _agent.GetSensation().GetClosestAttackerTarget();
}

UnitView* AttackWhenHasAnyTargetCondition::GetTarget() { return _agent.GetSensation().GetClosestTarget(); }

}  // namespace game
