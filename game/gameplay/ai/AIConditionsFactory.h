#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/di/Lifetime.h"
#include "game/gameplay/ai/AIConditions.h"
#include "game/gameplay/ai/AITypes.h"

namespace game {

class AIAgent;

// Picks a monster's three conditions from its confidence and behaviour type.
class AIConditionsFactory {
public:
    using Inject = engine::di::Inject<>;
    using FleeCreator = std::function<std::unique_ptr<ICondition>(AIAgent&, BehaviourType)>;
    using TraitCreator = std::function<std::unique_ptr<ICondition>(AIAgent&, ConfidenceType)>;

    AIConditionsFactory();

    // Throws engine::KeyNotFoundException "Flee creator isn't found", "Attack creator isn't
    // found" or "Guard creator isn't found" for a value without an entry (one read from a file
    // as a number outside the enumeration).
    std::unique_ptr<AIConditions> Create(AIAgent& agent, BehaviourType behaviourType,
                                         ConfidenceType confidenceType) const;

private:
    static std::unique_ptr<ICondition> CreateCowardFlee(AIAgent& agent, BehaviourType behaviourType);
    static std::unique_ptr<ICondition> CreateBraveFlee(AIAgent& agent, BehaviourType behaviourType);
    static std::unique_ptr<ICondition> CreateFoolhardyFlee(AIAgent& agent, BehaviourType behaviourType);
    static std::unique_ptr<ICondition> CreateCautiousAttack(AIAgent& agent, ConfidenceType confidenceType);
    static std::unique_ptr<ICondition> CreatePassiveAttack(AIAgent& agent, ConfidenceType confidenceType);
    static std::unique_ptr<ICondition> CreateAggressiveAttack(AIAgent& agent, ConfidenceType confidenceType);
    static std::unique_ptr<ICondition> CreateCautiousGuard(AIAgent& agent, ConfidenceType confidenceType);
    static std::unique_ptr<ICondition> CreateEmptyGuard(AIAgent& agent, ConfidenceType confidenceType);

    std::map<ConfidenceType, FleeCreator> _fleeCreators;
    std::map<BehaviourType, TraitCreator> _attackCreators;
    std::map<BehaviourType, TraitCreator> _guardCreator;
};

}  // namespace game
