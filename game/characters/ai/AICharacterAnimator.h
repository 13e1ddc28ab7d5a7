#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"

namespace engine::anim {
class Animator;
class AnimationClip;
class AnimatorOverrideController;
}  // namespace engine::anim

namespace game {

class AIAgentData;
class IControllerSubscriptions;
struct AnimationCollection;
struct AttackCollection;

// Drives a monster's animation controller. The body plays its own copy of the shared
// controller with its kind's clips put in place by name (Idle_0, Attack_Melee_2...), turns the
// motor's speed into a debounced idle, walk or run state, and offers the parameters the agent's
// animation logic sets. Every change is raised as an event and the values can be read as a
// snapshot: all a peer needs to show the monster.
class AICharacterAnimator : public engine::IDisposable {
public:
    static constexpr float IdleThreshold = 0.03f;
    static constexpr float RunStateThreshold = 0.45f;
    static constexpr float MoveSwitchTime = 0.2f;
    static constexpr float RunStateValue = 1.0f;
    static constexpr float WalkStateValue = 0.0f;
    static constexpr int32_t MoveStateIdle = 0;
    static constexpr int32_t MoveStateWalk = 1;
    static constexpr int32_t MoveStateRun = 2;
    static constexpr std::string_view IndexSeparator = "_";
    static constexpr std::string_view MotionIdle = "Idle";
    static constexpr std::string_view MotionWalk = "Moving_Walk";
    static constexpr std::string_view MotionRun = "Moving_Run";
    static constexpr std::string_view MotionTaunt = "Taunt";
    static constexpr std::string_view MotionHit = "Hit";
    static constexpr std::string_view MotionDeath = "Death";
    static constexpr std::string_view MotionAttackRange = "Attack_Range";
    static constexpr std::string_view MotionAttackMelee = "Attack_Melee";
    static constexpr std::string_view ParamSpeed = "ParamSpeed";

    // Parameter hashes.
    static const int32_t IdleIntState;
    static const int32_t RangeIntAttackState;
    static const int32_t MeleeIntAttackState;
    static const int32_t TauntIntState;
    static const int32_t SpeedFloatValue;
    static const int32_t IsIdleBoolState;
    static const int32_t DeadBoolState;
    static const int32_t RangeAttackTriggerAction;
    static const int32_t MeleeAttackTriggerAction;
    static const int32_t HitTriggerAction;
    static const int32_t TauntTriggerAction;

    engine::Event<int32_t, int32_t> OnIntParameterChangedEvent;
    engine::Event<int32_t, float> OnFloatParameterChangedEvent;
    engine::Event<int32_t, bool> OnBoolParameterChangedEvent;
    engine::Event<int32_t> OnTriggerParameterChangedEvent;

    // Without an animator the values are still kept and raised (a body whose model has none).
    AICharacterAnimator(IControllerSubscriptions& controllerSubscriptions, engine::anim::Animator* animator,
                        const AIAgentData* agentData);
    ~AICharacterAnimator() override;
    AICharacterAnimator(const AICharacterAnimator&) = delete;
    AICharacterAnimator& operator=(const AICharacterAnimator&) = delete;

    void Dispose() override;

    // Puts the data's clips in place of the controller's placeholders and sets their speed
    // parameters. A placeholder the controller lacks is logged with the body's name and that
    // clip skipped; the rest are still bound.
    void Rebind(const AIAgentData& data);

    // "Idle" "_" "0" -> "Idle_0".
    static std::string CreateMotionName(std::string_view motion, int32_t index);
    // "Idle_0" -> "ParamSpeed_Idle_0".
    static std::string CreateParamSpeedName(std::string_view motionName);

    void SetIdleState(int32_t value);
    void SetRangeAttackState(int32_t value);
    void SetMeleeAttackState(int32_t value);
    void SetTauntState(int32_t value);
    void SetDeadState(bool value);
    void SetIsIdleState(bool value);
    void SetSpeedValue(float value);

    void TriggerRangeAttack();
    void TriggerMeleeAttack();
    void TriggerHit();
    void TriggerTaunt();

    int32_t GetIdleState() const { return _idleState; }
    bool GetIsIdle() const { return _isIdle; }
    float GetSpeed() const { return _speed; }
    int32_t GetRangeAttackState() const { return _rangeAttackState; }
    int32_t GetMeleeAttackState() const { return _meleeAttackState; }
    int32_t GetTauntState() const { return _tauntState; }
    bool GetDeadState() const { return _deadState; }
    // The committed move state (MoveStateIdle, MoveStateWalk or MoveStateRun).
    int32_t GetMoveState() const { return _moveState; }

    // Snapshots, each in the order listed: IdleState, RangeAttackState, MeleeAttackState,
    // TauntState / DeadState, IsIdle / SpeedValue.
    std::vector<std::pair<int32_t, int32_t>> GetIntParameters() const;
    std::vector<std::pair<int32_t, bool>> GetBoolParameters() const;
    std::vector<std::pair<int32_t, float>> GetFloatParameters() const;

    // This body's override of the shared controller; null without an animator.
    engine::anim::AnimatorOverrideController* GetOverrideController() const {
        return _animatorOverride.get();
    }

    void OnVelocityUpdated(const engine::Vector3& velocity, float maxSpeed, float deltaTime);

private:
    void BindCollection(std::string_view motion, const AnimationCollection& collection);
    void BindCollection(std::string_view motion, const AttackCollection& collection);
    void BindMotion(std::string_view motion, int32_t index,
                    const std::shared_ptr<engine::anim::AnimationClip>& clip, float speed);
    bool HasParameter(std::string_view name) const;
    void TryChangeMoveState(int32_t target, float speedValue, bool idle, float deltaTime);

    std::vector<engine::Subscription> _controllerSubscriptions;
    engine::Ref<engine::anim::Animator> _animator;
    std::shared_ptr<engine::anim::AnimatorOverrideController> _animatorOverride;
    std::vector<std::string> _animatorClips;
    std::vector<std::string> _animatorParameters;
    int32_t _idleState = 0;
    int32_t _rangeAttackState = 0;
    int32_t _meleeAttackState = 0;
    int32_t _tauntState = 0;
    bool _deadState = false;
    bool _isIdle = false;
    float _speed = 0.0f;
    int32_t _moveState = MoveStateIdle;
    int32_t _moveSwitchState = MoveStateIdle;
    float _moveSwitchTimer = 0.0f;
    // The body's object name, for the binding errors.
    std::string _ownerName;
};

}  // namespace game
