#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Types.h"
#include "engine/motor/MotorTypes.h"
#include "game/characters/motor/CharacterState.h"

namespace engine::physics {
class Collider;
}

namespace game {

class IStateInput;
class IStateMachine;

namespace Machine {

// A transition returns true exactly when it has switched the state.
using InputStateTransition = std::function<bool(IStateInput& inputs)>;
using BeforeUpdateStateTransition = std::function<bool()>;
using AfterUpdateStateTransition = std::function<bool()>;

// The base of the movement states. Each carries three lists of transitions, walked from the
// first and stopped at the first that switches; a state whose transition switched away does
// nothing more in that call (derived states run their own work only while still active).
class AbstractState {
public:
    virtual ~AbstractState() = default;
    AbstractState(const AbstractState&) = delete;
    AbstractState& operator=(const AbstractState&) = delete;

    // The machine this state belongs to.
    IStateMachine* StateMachine = nullptr;
    // Raised when the state is entered.
    engine::Event<> OnEnterStateEvent;

    // True between entering and leaving.
    bool IsActive() const { return _isActive; }

    virtual float GetMaxSpeed() = 0;
    virtual CharacterState GetState() { return CharacterState::None; }
    virtual void OnExitState(AbstractState* nextState);
    virtual void OnEnterState(AbstractState* previousState);
    virtual void SetInputs(IStateInput& inputs);
    virtual void UpdatePlayerViewRotation(const engine::Vector3& viewDirection);
    virtual void BeforeCharacterUpdate(float deltaTime);
    virtual void AfterCharacterUpdate(float deltaTime);
    virtual void UpdateRotation(engine::Quaternion& rotation, float deltaTime);
    virtual void UpdateVelocity(engine::Vector3& velocity, float deltaTime);
    virtual void OnMovementHit(engine::physics::Collider& collider, const engine::Vector3& hitNormal,
                               const engine::Vector3& hitPoint,
                               engine::motor::HitStabilityReport& hitStabilityReport);
    virtual void AddVelocity(const engine::Vector3& velocity);

    void SetContext(IStateMachine& stateMachine) { StateMachine = &stateMachine; }
    // Order of addition is order of evaluation.
    void AddInputTransition(InputStateTransition transition);
    void AddBeforeUpdateTransition(BeforeUpdateStateTransition transition);
    void AddAfterUpdateTransition(AfterUpdateStateTransition transition);

protected:
    AbstractState() = default;

    std::vector<InputStateTransition> _inputTransitions;
    std::vector<BeforeUpdateStateTransition> _beforeUpdateTransitions;
    std::vector<AfterUpdateStateTransition> _afterUpdateTransitions;

private:
    bool _isActive = false;
};

}  // namespace Machine
}  // namespace game
