#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
}

namespace game {

// One movement-speed parameter of the player's animator. On the peer that simulates the body
// it snaps to idle, walk or run (signed by direction) once a new class has been seen for more
// than SwitchTime; a value set directly (a replica) is taken as it is.
class PlayerCharacterAnimationAxis {
public:
    static constexpr float SwitchTime = 0.1f;
    static constexpr float SpeedThresholdIdle = 0.02f;
    static constexpr float SpeedThresholdWalk = 0.4f;
    static constexpr float SpeedThresholdRun = 1.0f;
    static constexpr int32_t AxisStateIdle = 0;
    static constexpr int32_t AxisStateWalk = 1;
    static constexpr int32_t AxisStateRun = 2;
    static constexpr int32_t AxisDirectionForward = 0;
    static constexpr int32_t AxisDirectionBackward = 1;

    engine::Event<int32_t, float> OnFloatParameterChangedEvent;

    PlayerCharacterAnimationAxis(engine::anim::Animator* animator, int32_t axisHash);
    PlayerCharacterAnimationAxis(const PlayerCharacterAnimationAxis&) = delete;
    PlayerCharacterAnimationAxis& operator=(const PlayerCharacterAnimationAxis&) = delete;

    void UpdateState(float speed, float deltaTime);
    // Stores, shows and reports the value as given.
    void SetValue(float value);

    float GetValue() const { return _value; }
    int32_t GetAxisState() const { return _axisState; }
    int32_t GetAxisDirection() const { return _axisDirection; }
    bool IsIdle() const { return _axisState == AxisStateIdle; }
    bool IsRun() const { return _axisState == AxisStateRun; }

private:
    engine::Ref<engine::anim::Animator> _animator;
    int32_t _axisHash;
    int32_t _axisState = AxisStateIdle;
    int32_t _axisDirection = AxisDirectionForward;
    float _switchTime = 0.0f;
    int32_t _switchState = AxisStateIdle;
    int32_t _switchDirection = AxisDirectionForward;
    float _value = 0.0f;
};

}  // namespace game
