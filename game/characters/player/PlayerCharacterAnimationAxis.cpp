/*
 * Turns a signed speed into one of a few animator values (1, 0.4 or 0, negative when backward) and
 * passes each accepted value to the animator and to listeners. UpdateState keeps two pairs of
 * class and direction, committed and pending, and publishes only when it commits; SetValue
 * bypasses both pairs.
 */
#include "game/characters/player/PlayerCharacterAnimationAxis.h"

#include <cmath>

#include "engine/anim/Animator.h"

namespace game {

PlayerCharacterAnimationAxis::PlayerCharacterAnimationAxis(engine::anim::Animator* animator, int32_t axisHash)
    : _animator(animator), _axisHash(axisHash) {
    SetValue(0.0f);
}

void PlayerCharacterAnimationAxis::UpdateState(float speed, float deltaTime) {
    const float magnitude = std::fabs(speed);
    const int32_t state = magnitude > SpeedThresholdWalk   ? AxisStateRun
                          : magnitude > SpeedThresholdIdle ? AxisStateWalk
                                                           : AxisStateIdle;
    // Direction counts in idle too: -0.01 is idle backward, a different pair from idle forward.
    const int32_t direction = speed < 0.0f ? AxisDirectionBackward : AxisDirectionForward;
    // A flicker back to the committed class leaves the pending candidate and its time alone.
    if (state == _axisState && direction == _axisDirection) return;
    if (state != _switchState || direction != _switchDirection) {
        _switchState = state;
        _switchDirection = direction;
        _switchTime = 0.0f;
        return;
    }
    // The call that registers a candidate adds no time, and the one that passes the limit still
    // returns. With steps of 0.04 the timer reads 0, 0.04, 0.08, 0.12, and the fifth call commits.
    if (_switchTime <= SwitchTime) {
        _switchTime += deltaTime;
        return;
    }
    _axisState = state;
    _axisDirection = direction;
    const float magnitudeValue = state == AxisStateRun ? 1.0f : state == AxisStateWalk ? 0.4f : 0.0f;
    const float value = direction == AxisDirectionBackward ? -magnitudeValue : magnitudeValue;
    _value = value;
    if (engine::anim::Animator* animator = _animator.Get()) animator->SetFloat(_axisHash, value);
    OnFloatParameterChangedEvent.Raise(_axisHash, value);
}

void PlayerCharacterAnimationAxis::SetValue(float value) {
    _value = value;
    if (engine::anim::Animator* animator = _animator.Get()) animator->SetFloat(_axisHash, value);
    OnFloatParameterChangedEvent.Raise(_axisHash, value);
}

}  // namespace game
