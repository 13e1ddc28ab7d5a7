/*
 * Owns the three conditions of one monster and lends them out by reference, so whoever keeps a
 * reference must not outlive this object.
 */
#pragma once

#include <memory>

#include "game/gameplay/ai/Conditions.h"

namespace game {

// A monster's flee, attack and guard conditions.
class AIConditions {
public:
    // None of the three may be null, since the getters dereference without a check; a condition
    // that should not fire needs an object of its own.
    AIConditions(std::unique_ptr<ICondition> fleeCondition, std::unique_ptr<ICondition> attackCondition,
                 std::unique_ptr<ICondition> guardCondition)
        : _fleeCondition(std::move(fleeCondition)),
          _attackCondition(std::move(attackCondition)),
          _guardCondition(std::move(guardCondition)) {}

    ICondition& GetFleeCondition() const { return *_fleeCondition; }
    ICondition& GetAttackCondition() const { return *_attackCondition; }
    ICondition& GetGuardCondition() const { return *_guardCondition; }

private:
    std::unique_ptr<ICondition> _fleeCondition;
    std::unique_ptr<ICondition> _attackCondition;
    std::unique_ptr<ICondition> _guardCondition;
};

}  // namespace game
