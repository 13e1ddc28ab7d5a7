/*
 * Answers a platform mover with goal poses that travel to and fro on a straight line. Start
 * records the home pose and registers this component as the mover's controller; UpdateMovement
 * then advances a timer and interpolates along the current leg. OnDestroy undoes the registration.
 */
#include "game/characters/motor/KParametrizedMovingPlatform.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace game {

using engine::Mathf;
using engine::Vector3;

void KParametrizedMovingPlatform::Start() {
    engine::Transform& transform = GetTransform();
    _originalPosition = transform.GetPosition();
    _originalRotation = transform.GetRotation();
    _currentPosition = _originalPosition;
    if (engine::motor::PlatformMover* platform = mover.Get())
        platform->SetController(this);
    else
        engine::Log::Warning("[KParametrizedMovingPlatform] '" + GetName() +
                             "' has no mover; it stands still");
}

void KParametrizedMovingPlatform::OnDestroy() {
    // Another controller may have replaced this one on the mover, and clearing that one would stop
    // its platform control.
    if (engine::motor::PlatformMover* platform = mover.Get())
        if (platform->GetController() == this) platform->SetController(nullptr);
}

void KParametrizedMovingPlatform::UpdateMovement(Vector3& goalPosition, engine::Quaternion& goalRotation,
                                                 float deltaTime) {
    goalRotation = _originalRotation;
    // A leg of no time has no speed: stand where it is rather than divide by zero.
    if (!(duration > 0.0f)) {
        goalPosition = _currentPosition;
        return;
    }
    _elapsedTime += deltaTime;
    if (_elapsedTime >= duration) {
        _returns = !_returns;
        // Time past the end of the leg is dropped: with a duration of 2, a step reaching 2.1
        // restarts at 0, so the platform lands exactly on the turning point.
        _elapsedTime = 0.0f;
    }
    const Vector3 far = _originalPosition + offset;
    const Vector3& from = _returns ? far : _originalPosition;
    const Vector3& to = _returns ? _originalPosition : far;
    const float t = Mathf::Clamp01(_elapsedTime / duration);
    _currentPosition = from + (to - from) * t;
    goalPosition = _currentPosition;
}

}  // namespace game
