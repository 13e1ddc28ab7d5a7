#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}
namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterControllerData;
class IStateInput;

// Turns a frame's input into the move and look vectors of a body, and the look vector into
// its rotation. Shared by the standing, swimming and dead states of one body.
class MovableLooker {
public:
    MovableLooker(engine::Transform& viewRoot, engine::motor::CharacterMotor& motor,
                  const CharacterControllerData& data);

    const engine::Vector3& MoveInputVector() const { return _moveInputVector; }
    const engine::Vector3& LookInputVector() const { return _lookInputVector; }

    void HandleGroundedMovementInput(IStateInput& inputs);
    void HandleUngroundedMovementInput(IStateInput& inputs);
    // With instant rotation only: the view direction, flattened onto the character's
    // horizontal plane, becomes the look vector, and the view root faces it.
    void UpdateViewRotation(const engine::Vector3& viewDirection);
    void UpdateRotation(engine::Quaternion& rotation, float deltaTime);
    void UpdateLookRotation(engine::Quaternion& rotation, float deltaTime);
    void UpdateGravityRotation(engine::Quaternion& rotation);

private:
    engine::Ref<engine::Transform> _viewRoot;
    engine::Ref<engine::motor::CharacterMotor> _motor;
    const CharacterControllerData& _data;
    engine::Vector3 _moveInputVector{0.0f, 0.0f, 0.0f};
    engine::Vector3 _lookInputVector{0.0f, 0.0f, 0.0f};
};

}  // namespace game
