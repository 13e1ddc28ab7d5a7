/*
 * Forwards each motor callback to the state the machine holds at that moment. The state is looked
 * up afresh on every call, so a switch made during one callback takes effect from the next one,
 * while the running call finishes in the old state. With no state to ask, the maximum speed is 0
 * and the other calls have no effect.
 */
#include "game/characters/motor/AbstractCharacterType.h"

#include "game/characters/motor/AbstractState.h"
#include "game/characters/motor/StateMachine.h"

namespace game {

namespace {

// A type without a machine (or a machine not yet entered) has nothing to forward to.
Machine::AbstractState* Current(const IStateMachine* machine) { return machine ? machine->State() : nullptr; }

}  // namespace

float AbstractCharacterType::GetMaxSpeed() {
    Machine::AbstractState* state = Current(StateMachine);
    return state ? state->GetMaxSpeed() : 0.0f;
}

void AbstractCharacterType::AddVelocity(const engine::Vector3& velocity) {
    // Without a state the velocity is dropped, not kept for a state entered later.
    if (Machine::AbstractState* state = Current(StateMachine)) state->AddVelocity(velocity);
}

void AbstractCharacterType::SetInputs(IStateInput& inputs) {
    // The inputs may make the state switch the machine; the local pointer still names the state
    // that received them.
    if (Machine::AbstractState* state = Current(StateMachine)) state->SetInputs(inputs);
}

void AbstractCharacterType::UpdatePlayerViewRotation(const engine::Vector3& viewDirection) {
    if (Machine::AbstractState* state = Current(StateMachine)) state->UpdatePlayerViewRotation(viewDirection);
}

void AbstractCharacterType::BeforeCharacterUpdate(float deltaTime) {
    if (Machine::AbstractState* state = Current(StateMachine)) state->BeforeCharacterUpdate(deltaTime);
}

void AbstractCharacterType::AfterCharacterUpdate(float deltaTime) {
    if (Machine::AbstractState* state = Current(StateMachine)) state->AfterCharacterUpdate(deltaTime);
}

void AbstractCharacterType::UpdateRotation(engine::Quaternion& rotation, float deltaTime) {
    // The rotation is passed by reference for the state to rewrite; with no state the caller's
    // value stands.
    if (Machine::AbstractState* state = Current(StateMachine)) state->UpdateRotation(rotation, deltaTime);
}

void AbstractCharacterType::UpdateVelocity(engine::Vector3& velocity, float deltaTime) {
    // Works in place like the rotation: without a state the velocity keeps the value it came with,
    // it is not zeroed.
    if (Machine::AbstractState* state = Current(StateMachine)) state->UpdateVelocity(velocity, deltaTime);
}

void AbstractCharacterType::OnMovementHit(engine::physics::Collider& collider,
                                          const engine::Vector3& hitNormal, const engine::Vector3& hitPoint,
                                          engine::motor::HitStabilityReport& hitStabilityReport) {
    if (Machine::AbstractState* state = Current(StateMachine))
        state->OnMovementHit(collider, hitNormal, hitPoint, hitStabilityReport);
}

}  // namespace game
