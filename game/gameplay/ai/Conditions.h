#pragma once

namespace game {

class AIAgent;
class UnitView;

// One of a monster's three decisions (flee, attack, guard): whether it holds and whom it
// means. A condition counts only units that still exist: a target destroyed since the last
// sensing update makes no condition hold.
class ICondition {
public:
    virtual ~ICondition() = default;
    virtual bool IsTrue() = 0;
    // Null when none.
    virtual UnitView* GetTarget() = 0;
};

class NeverTrueCondition final : public ICondition {
public:
    bool IsTrue() override { return false; }
    UnitView* GetTarget() override { return nullptr; }
};

// The conditions that hold while the agent's closest target of a kind exists.
class AgentCondition : public ICondition {
public:
    explicit AgentCondition(AIAgent& agent) : _agent(agent) {}
    bool IsTrue() override { return GetTarget() != nullptr; }

protected:
    AIAgent& _agent;
};

class GuardWhenHasSuspiciousTargetCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    UnitView* GetTarget() override;
};

class FleeWhenHasAnyTargetCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    UnitView* GetTarget() override;
};

class FleeWhenHasAttackerTargetCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    UnitView* GetTarget() override;
};

class FleeWhenHealthIsLowCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    bool IsTrue() override;
    UnitView* GetTarget() override;
};

class AttackWhenHasExpiredSuspiciousTargetCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    UnitView* GetTarget() override;
};

class AttackWhenHasAttackerTargetCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    UnitView* GetTarget() override;
};

class AttackWhenHasAnyTargetCondition final : public AgentCondition {
public:
    using AgentCondition::AgentCondition;
    UnitView* GetTarget() override;
};

}  // namespace game
