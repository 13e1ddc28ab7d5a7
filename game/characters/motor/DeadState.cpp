/*
 * Holds a body still by switching the motor's collision and ground solving off on entry and
 * zeroing the velocity at each update, and switches both back on at exit.
 */
#include "game/characters/motor/DeadState.h"

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "game/characters/motor/MovableLooker.h"

namespace game {

DeadState::DeadState(engine::motor::CharacterMotor& motor, MovableLooker& looker)
    : _motor(motor), _looker(looker) {}

void DeadState::OnEnterState(AbstractState* previousState) {
    _motor->SetCollisionSolving(false);
    _motor->SetGroundSolving(false);
    AbstractState::OnEnterState(previousState);
}

void DeadState::OnExitState(AbstractState* nextState) {
    _motor->SetCollisionSolving(true);
    _motor->SetGroundSolving(true);
    AbstractState::OnExitState(nextState);
}

void DeadState::UpdateVelocity(engine::Vector3& velocity, float /*deltaTime*/) {
    velocity = engine::vec::Zero;
}

// The view can still turn: its direction goes to the looker although the body is held.
void DeadState::UpdatePlayerViewRotation(const engine::Vector3& viewDirection) {
    _looker.UpdateViewRotation(viewDirection);
}

}  // namespace game
