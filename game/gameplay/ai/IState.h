#pragma once

#include "game/gameplay/ai/AITypes.h"

namespace game {

class AIStateContext;

// One state of a monster's behaviour machine.
class IState {
public:
    virtual ~IState() = default;
    virtual BehaviourState GetBehaviourState() const = 0;
    virtual void OnEnterState() = 0;
    virtual void UpdateState() = 0;
    virtual void OnExitState() = 0;
};

namespace Behaviours {

// Enter, update and exit do nothing unless a state overrides them.
class AbstractState : public IState {
public:
    explicit AbstractState(AIStateContext& context) : Context(context) {}
    void OnEnterState() override {}
    void OnExitState() override {}
    void UpdateState() override {}

protected:
    AIStateContext& Context;
};

}  // namespace Behaviours

}  // namespace game
