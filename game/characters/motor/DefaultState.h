#pragma once

#include <limits>

#include "engine/core/Event.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/characters/motor/AbstractState.h"
#include "game/characters/motor/CharacterState.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterCasts;
class CharacterControllerData;
class MovableLooker;

// Standing, walking, sprinting, crouching, jumping and falling: the motor grounds the body,
// walking follows the ground, the air has gravity, drag and limited control.
class DefaultState final : public Machine::AbstractState {
public:
    // Reads the standing capsule from the motor as it is now.
    DefaultState(engine::motor::CharacterMotor& motor, MovableLooker& looker,
                 const CharacterControllerData& data, CharacterCasts& casts);

    engine::Event<> OnEnterStandingStateEvent;
    engine::Event<> OnEnterCrouchingStateEvent;
    engine::Event<> OnJumpEvent;

    // The sprint speed, whatever the current speed.
    float GetMaxSpeed() override;
    CharacterState GetState() override;
    void OnEnterState(AbstractState* previousState) override;
    void SetInputs(IStateInput& inputs) override;
    void UpdateRotation(engine::Quaternion& rotation, float deltaTime) override;
    void UpdatePlayerViewRotation(const engine::Vector3& viewDirection) override;
    void UpdateVelocity(engine::Vector3& velocity, float deltaTime) override;
    void AfterCharacterUpdate(float deltaTime) override;
    // Added once at the next velocity update.
    void AddVelocity(const engine::Vector3& velocity) override;

    bool IsSprint() const { return _isSprint; }
    bool IsCrouching() const { return _isCrouching; }
    bool ShouldBeCrouching() const { return _shouldBeCrouching; }
    const CharacterDimensions& StandingDimensions() const { return _standingDimensions; }
    void SetStanding();
    void SetCrouching();
    void ChangeDimensions(const CharacterDimensions& dimensions);

private:
    // Stable ground, or any ground when jumping while sliding is allowed.
    bool CanJumpNow() const;

    engine::Ref<engine::motor::CharacterMotor> _motor;
    MovableLooker& _looker;
    const CharacterControllerData& _data;
    CharacterCasts& _casts;
    CharacterDimensions _standingDimensions;
    engine::Vector3 _internalVelocity{0.0f, 0.0f, 0.0f};
    bool _jumpRequested = false;
    bool _jumpConsumed = false;
    bool _jumpedThisFrame = false;
    float _timeSinceJumpRequested = std::numeric_limits<float>::infinity();
    float _timeSinceLastAbleToJump = 0.0f;
    bool _shouldBeCrouching = false;
    bool _isCrouching = false;
    float _speed = 0.0f;
    bool _isSprint = false;
};

}  // namespace game
