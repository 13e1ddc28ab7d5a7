#pragma once

#include "game/characters/motor/IStateHandler.h"

namespace game {

class IStateMachine;

// Passes every motor callback on, unchanged, to the current state of its machine. The
// player's and the monsters' character types derive from it.
class AbstractCharacterType : public IStateHandler {
public:
    IStateMachine* StateMachine = nullptr;

    float GetMaxSpeed() override;
    void AddVelocity(const engine::Vector3& velocity) override;
    void SetInputs(IStateInput& inputs) override;
    void UpdatePlayerViewRotation(const engine::Vector3& viewDirection) override;
    void BeforeCharacterUpdate(float deltaTime) override;
    void AfterCharacterUpdate(float deltaTime) override;
    void UpdateRotation(engine::Quaternion& rotation, float deltaTime) override;
    void UpdateVelocity(engine::Vector3& velocity, float deltaTime) override;
    void OnMovementHit(engine::physics::Collider& collider, const engine::Vector3& hitNormal,
                       const engine::Vector3& hitPoint,
                       engine::motor::HitStabilityReport& hitStabilityReport) override;

protected:
    AbstractCharacterType() = default;
};

}  // namespace game
