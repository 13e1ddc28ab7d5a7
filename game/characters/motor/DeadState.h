#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/characters/motor/AbstractState.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class MovableLooker;

// A dead body: it stops where it is, neither falls nor collides, until it leaves this state.
class DeadState final : public Machine::AbstractState {
public:
    DeadState(engine::motor::CharacterMotor& motor, MovableLooker& looker);

    float GetMaxSpeed() override { return 1.0f; }
    CharacterState GetState() override { return CharacterState::None; }
    void OnEnterState(AbstractState* previousState) override;
    void OnExitState(AbstractState* nextState) override;
    void UpdateVelocity(engine::Vector3& velocity, float deltaTime) override;
    void UpdatePlayerViewRotation(const engine::Vector3& viewDirection) override;

private:
    engine::Ref<engine::motor::CharacterMotor> _motor;
    MovableLooker& _looker;
};

}  // namespace game
