#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/player/PlayerCharacterAnimationAxis.h"

namespace engine::anim {
class Animator;
}

namespace game {

class IControllerSubscriptions;
class IPlayerSubscriptions;

// Drives the player body's animation controller: the movement state as an integer and three
// speed axes. Every change is also raised as an event, and the parameters can be read as a
// snapshot: all a peer needs to show another player's body.
class PlayerCharacterAnimator : public engine::IDisposable {
public:
    // Parameter hashes.
    static const int32_t CharacterState;
    static const int32_t MoveSpeedX;
    static const int32_t MoveSpeedY;
    static const int32_t MoveSpeedZ;
    // The controller's own numbering of the movement state.
    static constexpr int32_t StandingState = 0;
    static constexpr int32_t CrouchingState = 1;
    static constexpr int32_t SwimmingState = 2;
    static constexpr int32_t ClimbingState = 3;
    static constexpr int32_t DeadState = 4;

    engine::Event<int32_t, int32_t> OnIntParameterChangedEvent;
    engine::Event<int32_t, float> OnFloatParameterChangedEvent;

    PlayerCharacterAnimator(IControllerSubscriptions& controllerSubscriptions,
                            IPlayerSubscriptions& playerSubscriptions, engine::anim::Animator* animator);
    PlayerCharacterAnimator(const PlayerCharacterAnimator&) = delete;
    PlayerCharacterAnimator& operator=(const PlayerCharacterAnimator&) = delete;

    void Dispose() override;

    void SetCharacterState(int32_t state);
    int32_t GetCharacterState() const { return _characterState; }
    void SetMoveSpeedX(float value) { _speedAxisX.SetValue(value); }
    void SetMoveSpeedY(float value) { _speedAxisY.SetValue(value); }
    void SetMoveSpeedZ(float value) { _speedAxisZ.SetValue(value); }
    float GetMoveSpeedX() const { return _speedAxisX.GetValue(); }
    float GetMoveSpeedY() const { return _speedAxisY.GetValue(); }
    float GetMoveSpeedZ() const { return _speedAxisZ.GetValue(); }

    std::map<int32_t, int32_t> GetIntParameters() const;
    std::map<int32_t, float> GetFloatParameters() const;

    bool IsIdle() const;
    bool IsRun() const;

    // The last velocity, in the animator's axes, relative to the maximum speed (length 1 at most).
    const engine::Vector3& GetVelocity() const { return _velocity; }

    void OnVelocityUpdated(const engine::Vector3& velocity, float maxSpeed, float deltaTime);
    void SetStandingState() { SetCharacterState(StandingState); }
    void SetCrouchingState() { SetCharacterState(CrouchingState); }
    void SetSwimmingState() { SetCharacterState(SwimmingState); }
    void SetClimbingState() { SetCharacterState(ClimbingState); }
    void SetDeadState() { SetCharacterState(DeadState); }

protected:
    void OnSpeedParameterChanged(int32_t hash, float value) {
        OnFloatParameterChangedEvent.Raise(hash, value);
    }

    std::vector<engine::Subscription> _subscriptions;
    engine::Ref<engine::anim::Animator> _animator;
    engine::Ref<engine::Transform> _transform;
    int32_t _characterState = StandingState;
    engine::Vector3 _velocity{0.0f, 0.0f, 0.0f};
    PlayerCharacterAnimationAxis _speedAxisX;
    PlayerCharacterAnimationAxis _speedAxisY;
    PlayerCharacterAnimationAxis _speedAxisZ;
};

}  // namespace game
