#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/motor/PlatformMover.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A platform that goes back and forth between its home position and home + `offset` (world
// space), `duration` seconds per leg, linearly, never turning; the bodies on it ride along.
// A duration of 0 or less leaves it standing at home.
class KParametrizedMovingPlatform : public engine::Component, public engine::motor::IPlatformController {
public:
    engine::Ref<engine::motor::PlatformMover> mover;
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};
    float duration = 0.0f;

    ENGINE_FIELDS(KParametrizedMovingPlatform, mover, offset, duration)

    void UpdateMovement(engine::Vector3& goalPosition, engine::Quaternion& goalRotation,
                        float deltaTime) override;

    // False on the outward leg.
    bool Returns() const { return _returns; }
    const engine::Vector3& OriginalPosition() const { return _originalPosition; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Vector3 _originalPosition{0.0f, 0.0f, 0.0f};
    engine::Quaternion _originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 _currentPosition{0.0f, 0.0f, 0.0f};
    bool _returns = false;
    float _elapsedTime = 0.0f;
};

}  // namespace game
