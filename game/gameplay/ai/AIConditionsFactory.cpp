/*
 * Builds a monster's conditions from two traits through lookup tables. The tables are crossed:
 * flee creators are keyed by confidence and receive the behaviour type, while attack and guard
 * creators are keyed by behaviour and receive the confidence. Each creator can thus refine its
 * choice by the other trait. For example, Cautious with Brave gives a low-health flee, an
 * expired-suspicion attack and a suspicion guard.
 */
#include "game/gameplay/ai/AIConditionsFactory.h"

#include "engine/core/Exceptions.h"

namespace game {

AIConditionsFactory::AIConditionsFactory() {
    _fleeCreators = {{ConfidenceType::Coward, &CreateCowardFlee},
                     {ConfidenceType::Brave, &CreateBraveFlee},
                     {ConfidenceType::Foolhardy, &CreateFoolhardyFlee}};
    _attackCreators = {{BehaviourType::Cautious, &CreateCautiousAttack},
                       {BehaviourType::Passive, &CreatePassiveAttack},
                       {BehaviourType::Aggressive, &CreateAggressiveAttack}};
    // Only Cautious has a guard of its own. The other two still need an entry, because a missing
    // key makes Create throw.
    _guardCreator = {{BehaviourType::Cautious, &CreateCautiousGuard},
                     {BehaviourType::Passive, &CreateEmptyGuard},
                     {BehaviourType::Aggressive, &CreateEmptyGuard}};
}

std::unique_ptr<AIConditions> AIConditionsFactory::Create(AIAgent& agent, BehaviourType behaviourType,
                                                          ConfidenceType confidenceType) const {
    // All three lookups come before the first creator runs, so an unknown value throws before any
    // condition is built on the agent.
    auto flee = _fleeCreators.find(confidenceType);
    if (flee == _fleeCreators.end()) throw engine::KeyNotFoundException("Flee creator isn't found");
    auto attack = _attackCreators.find(behaviourType);
    if (attack == _attackCreators.end()) throw engine::KeyNotFoundException("Attack creator isn't found");
    auto guard = _guardCreator.find(behaviourType);
    if (guard == _guardCreator.end()) throw engine::KeyNotFoundException("Guard creator isn't found");
    std::unique_ptr<ICondition> fleeCondition = flee->second(agent, behaviourType);
    std::unique_ptr<ICondition> attackCondition = attack->second(agent, confidenceType);
    std::unique_ptr<ICondition> guardCondition = guard->second(agent, confidenceType);
    return std::make_unique<AIConditions>(std::move(fleeCondition), std::move(attackCondition),
                                          std::move(guardCondition));
}

// The one flee choice that depends on behaviour: a Cautious coward gets the any-target condition,
// while Passive and Aggressive cowards share the attacker one.
std::unique_ptr<ICondition> AIConditionsFactory::CreateCowardFlee(AIAgent& agent,
                                                                  BehaviourType behaviourType) {
    if (behaviourType == BehaviourType::Cautious)
        return std::make_unique<FleeWhenHasAnyTargetCondition>(agent);
    return std::make_unique<FleeWhenHasAttackerTargetCondition>(agent);
}

std::unique_ptr<ICondition> AIConditionsFactory::CreateBraveFlee(AIAgent& agent, BehaviourType) {
    return std::make_unique<FleeWhenHealthIsLowCondition>(agent);
}

// Ignores both arguments; the shared signature is what lets it sit in the same table as the other
// flee creators.
std::unique_ptr<ICondition> AIConditionsFactory::CreateFoolhardyFlee(AIAgent&, BehaviourType) {
    return std::make_unique<NeverTrueCondition>();
}

// Coward overrides the behaviour type here and in the other attack creators, so a coward of any
// behaviour gets a NeverTrueCondition for attack and is left with its flee condition.
std::unique_ptr<ICondition> AIConditionsFactory::CreateCautiousAttack(AIAgent& agent,
                                                                      ConfidenceType confidenceType) {
    if (confidenceType == ConfidenceType::Coward) return std::make_unique<NeverTrueCondition>();
    return std::make_unique<AttackWhenHasExpiredSuspiciousTargetCondition>(agent);
}

std::unique_ptr<ICondition> AIConditionsFactory::CreatePassiveAttack(AIAgent& agent,
                                                                     ConfidenceType confidenceType) {
    if (confidenceType == ConfidenceType::Coward) return std::make_unique<NeverTrueCondition>();
    return std::make_unique<AttackWhenHasAttackerTargetCondition>(agent);
}

std::unique_ptr<ICondition> AIConditionsFactory::CreateAggressiveAttack(AIAgent& agent,
                                                                        ConfidenceType confidenceType) {
    if (confidenceType == ConfidenceType::Coward) return std::make_unique<NeverTrueCondition>();
    return std::make_unique<AttackWhenHasAnyTargetCondition>(agent);
}

// Pairs with CreateCautiousAttack: guard takes the suspicious target and attack the expired
// suspicious one. A coward gets neither.
std::unique_ptr<ICondition> AIConditionsFactory::CreateCautiousGuard(AIAgent& agent,
                                                                     ConfidenceType confidenceType) {
    if (confidenceType == ConfidenceType::Coward) return std::make_unique<NeverTrueCondition>();
    return std::make_unique<GuardWhenHasSuspiciousTargetCondition>(agent);
}

// Returns a real condition, not null, because AIConditions dereferences its guard unconditionally.
std::unique_ptr<ICondition> AIConditionsFactory::CreateEmptyGuard(AIAgent&, ConfidenceType) {
    return std::make_unique<NeverTrueCondition>();
}

}  // namespace game
