#pragma once

#include "engine/core/Event.h"
#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/motor/AbstractState.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterCasts;
class CharacterControllerData;
class MovableLooker;

// Free movement inside a water volume, without gravity: the view's pitch steers, jump and
// crouch rise and sink, and the body cannot leave through the surface unless jump is held.
class SwimmingState final : public Machine::AbstractState {
public:
    SwimmingState(engine::motor::CharacterMotor& motor, MovableLooker& looker,
                  const CharacterControllerData& data, CharacterCasts& casts,
                  engine::Transform& swimmingReference);

    engine::Event<> OnJumpEvent;

    float GetMaxSpeed() override;
    CharacterState GetState() override { return CharacterState::Swimming; }
    void OnEnterState(AbstractState* previousState) override;
    void SetInputs(IStateInput& inputs) override;
    void UpdateRotation(engine::Quaternion& rotation, float deltaTime) override;
    void UpdatePlayerViewRotation(const engine::Vector3& viewDirection) override;
    void UpdateVelocity(engine::Vector3& velocity, float deltaTime) override;

    // Switches the machine to swimming when the reference point is inside a recorded water
    // trigger, remembering that water.
    bool TryEnterSwimmingState();
    // The reference point has left the water (a recorded water trigger no longer holds it),
    // or the water being swum in is gone: a destroyed water counts as left.
    bool HasLeftWater();

    // None once the water is destroyed.
    engine::physics::Collider* GetWaterCollider() const { return _waterZone.Get(); }
    void SetWaterZone(engine::physics::Collider* collider) { _waterZone.Reset(collider); }
    engine::Vector3 ReferencePosition() const;

private:
    engine::Ref<engine::motor::CharacterMotor> _motor;
    MovableLooker& _looker;
    const CharacterControllerData& _data;
    CharacterCasts& _casts;
    engine::Ref<engine::Transform> _swimmingReference;
    engine::Ref<engine::physics::Collider> _waterZone;
    bool _jumpInputIsHeld = false;
    bool _crouchInputIsHeld = false;
    bool _jumpRequested = false;
};

}  // namespace game
