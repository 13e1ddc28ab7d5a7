/*
 * Gives movement states their default behaviour: the active flag, the enter event and the walk
 * through three transition lists. The callbacks for view, rotation, velocity and hits do nothing
 * here, so a derived state overrides just those it needs.
 */
#include "game/characters/motor/AbstractState.h"

#include <utility>

namespace game::Machine {

// An override has to call this version as well, or IsActive stays true after the state is left.
void AbstractState::OnExitState(AbstractState* /*nextState*/) { _isActive = false; }

void AbstractState::OnEnterState(AbstractState* /*previousState*/) {
    // Set before the event, so its handlers already see the state as active.
    _isActive = true;
    OnEnterStateEvent.Raise();
}

void AbstractState::SetInputs(IStateInput& inputs) {
    // With results false, true, the third transition is not asked: after a switch it would be
    // judging for a state that has been left.
    for (size_t i = 0; i < _inputTransitions.size(); ++i)
        if (_inputTransitions[i](inputs)) return;
}

void AbstractState::UpdatePlayerViewRotation(const engine::Vector3& /*viewDirection*/) {}

void AbstractState::BeforeCharacterUpdate(float /*deltaTime*/) {
    for (size_t i = 0; i < _beforeUpdateTransitions.size(); ++i)
        if (_beforeUpdateTransitions[i]()) return;
}

void AbstractState::AfterCharacterUpdate(float /*deltaTime*/) {
    for (size_t i = 0; i < _afterUpdateTransitions.size(); ++i)
        if (_afterUpdateTransitions[i]()) return;
}

void AbstractState::UpdateRotation(engine::Quaternion& /*rotation*/, float /*deltaTime*/) {}

// Leaves the velocity as passed in: a state without its own override neither brakes nor
// accelerates.
void AbstractState::UpdateVelocity(engine::Vector3& /*velocity*/, float /*deltaTime*/) {}

void AbstractState::OnMovementHit(engine::physics::Collider& /*collider*/,
                                  const engine::Vector3& /*hitNormal*/, const engine::Vector3& /*hitPoint*/,
                                  engine::motor::HitStabilityReport& /*hitStabilityReport*/) {}

void AbstractState::AddVelocity(const engine::Vector3& /*velocity*/) {}

void AbstractState::AddInputTransition(InputStateTransition transition) {
    // The transition must hold a callable; an empty std::function would throw
    // std::bad_function_call once the walk reaches it.
    _inputTransitions.push_back(std::move(transition));
}

void AbstractState::AddBeforeUpdateTransition(BeforeUpdateStateTransition transition) {
    _beforeUpdateTransitions.push_back(std::move(transition));
}

void AbstractState::AddAfterUpdateTransition(AfterUpdateStateTransition transition) {
    _afterUpdateTransitions.push_back(std::move(transition));
}

}  // namespace game::Machine
