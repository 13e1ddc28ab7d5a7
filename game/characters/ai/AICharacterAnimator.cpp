/*
 * Carries animation state two ways: into the engine's animator and out to listeners. Construction
 * makes the override, binds the data's clips into it and then subscribes to the motor's velocity.
 * Each velocity update is reduced to a move state, and a committed change goes through the same
 * public setters that other callers use. A setter stores its value, writes it to the animator if
 * there is one and raises an event. The snapshots read the stored fields, so they hold without an
 * animator.
 */
#include "game/characters/ai/AICharacterAnimator.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/motor/ControllerEvents.h"

namespace game {

using engine::anim::Animator;

// Hashed once at start-up, so that the setters and events pass integers. Each string has to match
// the parameter's name in the controller.
const int32_t AICharacterAnimator::IdleIntState = Animator::StringToHash("IdleState");
const int32_t AICharacterAnimator::RangeIntAttackState = Animator::StringToHash("RangeAttackState");
const int32_t AICharacterAnimator::MeleeIntAttackState = Animator::StringToHash("MeleeAttackState");
const int32_t AICharacterAnimator::TauntIntState = Animator::StringToHash("TauntState");
const int32_t AICharacterAnimator::SpeedFloatValue = Animator::StringToHash("SpeedValue");
const int32_t AICharacterAnimator::IsIdleBoolState = Animator::StringToHash("IsIdle");
const int32_t AICharacterAnimator::DeadBoolState = Animator::StringToHash("DeadState");
const int32_t AICharacterAnimator::RangeAttackTriggerAction = Animator::StringToHash("RangeAttackAction");
const int32_t AICharacterAnimator::MeleeAttackTriggerAction = Animator::StringToHash("MeleeAttackAction");
const int32_t AICharacterAnimator::HitTriggerAction = Animator::StringToHash("HitAction");
const int32_t AICharacterAnimator::TauntTriggerAction = Animator::StringToHash("TauntAction");

AICharacterAnimator::AICharacterAnimator(IControllerSubscriptions& controllerSubscriptions,
                                         Animator* animator, const AIAgentData* agentData)
    : _animator(animator), _ownerName(animator ? animator->GetGameObject().GetName() : std::string()) {
    if (animator && animator->GetController()) {
        // Each body plays its own override, so that its clips reach no other monster sharing the
        // controller.
        _animatorOverride =
            std::make_shared<engine::anim::AnimatorOverrideController>(animator->GetController());
        animator->SetOverrideController(_animatorOverride);
    }
    // Needs the override made above, since the placeholder names come from it. Without data
    // nothing is bound, yet the velocity is still followed.
    if (agentData) Rebind(*agentData);
    _controllerSubscriptions.push_back(controllerSubscriptions.OnVelocityUpdatedEvent().Connect(
        this, &AICharacterAnimator::OnVelocityUpdated));
}

AICharacterAnimator::~AICharacterAnimator() = default;

// Stops following the velocity. The setters, the stored values and the change events still work
// afterwards.
void AICharacterAnimator::Dispose() { _controllerSubscriptions.clear(); }

// The index is the entry's position in its collection, counted from 0, so reordering a collection
// moves its clips to other placeholders.
std::string AICharacterAnimator::CreateMotionName(std::string_view motion, int32_t index) {
    std::string name(motion);
    name += IndexSeparator;
    name += std::to_string(index);
    return name;
}

std::string AICharacterAnimator::CreateParamSpeedName(std::string_view motionName) {
    std::string name(ParamSpeed);
    name += IndexSeparator;
    name += motionName;
    return name;
}

// The names the controller offers are gathered first, because BindMotion checks every motion and
// speed parameter against them. Without an override there are no clip names, so each variant ends
// in the logged error.
void AICharacterAnimator::Rebind(const AIAgentData& data) {
    if (_animatorOverride) {
        std::vector<std::string> clips = _animatorOverride->GetClipNames();
        _animatorClips.insert(_animatorClips.end(), clips.begin(), clips.end());
    }
    if (Animator* animator = _animator.Get())
        for (size_t i = 0; i < animator->ParameterCount(); ++i)
            _animatorParameters.push_back(animator->GetParameter(i).name);

    // Three idle clips fill Idle_0, Idle_1 and Idle_2; placeholders past the end of a collection
    // are not touched.
    BindCollection(MotionIdle, data.IdleAnimationCollection());
    BindCollection(MotionWalk, data.WalkAnimationCollection());
    BindCollection(MotionRun, data.RunAnimationCollection());
    BindCollection(MotionTaunt, data.TauntAnimationCollection());
    BindCollection(MotionHit, data.HitAnimationCollection());
    BindCollection(MotionDeath, data.DeathAnimationCollection());
    BindCollection(MotionAttackMelee, data.MeleeAttackCollection());
    BindCollection(MotionAttackRange, data.RangeAttackCollection());
}

// An empty entry still uses up its index, so the variants after it keep their own placeholders. It
// is bound with a null clip and a speed of 1.
void AICharacterAnimator::BindCollection(std::string_view motion, const AnimationCollection& collection) {
    const auto& clips = collection.Clips();
    for (size_t i = 0; i < clips.size(); ++i) {
        const AIAnimationData* entry = clips[i].Get();
        BindMotion(motion, static_cast<int32_t>(i), entry ? entry->ClipAsset() : nullptr,
                   entry ? entry->Speed() : 1.0f);
    }
}

// An attack reaches its clip through one more reference, so either the item or its animation data
// may be null. Both cases bind a null clip at speed 1.
void AICharacterAnimator::BindCollection(std::string_view motion, const AttackCollection& collection) {
    const auto& items = collection.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const AIAttackItem* item = items[i].Get();
        const AIAnimationData* entry = item ? item->ClipData() : nullptr;
        BindMotion(motion, static_cast<int32_t>(i), entry ? entry->ClipAsset() : nullptr,
                   entry ? entry->Speed() : 1.0f);
    }
}

void AICharacterAnimator::BindMotion(std::string_view motion, int32_t index,
                                     const std::shared_ptr<engine::anim::AnimationClip>& clip, float speed) {
    const std::string motionName = CreateMotionName(motion, index);
    if (std::find(_animatorClips.begin(), _animatorClips.end(), motionName) == _animatorClips.end()) {
        // A template with more variants than the controller has placeholders: that variant
        // keeps nothing to play, the body still works.
        engine::Log::Error("[AICharacterAnimator] '" + _ownerName + "': Animator doesn't contain motion [" +
                           motionName + "]");
        return;
    }
    if (_animatorOverride) _animatorOverride->SetClip(motionName, clip);
    const std::string speedName = CreateParamSpeedName(motionName);
    // The speed parameter is optional: unlike a missing motion, its absence is not logged and the
    // clip stays bound.
    if (HasParameter(speedName))
        if (Animator* animator = _animator.Get())
            animator->SetFloat(Animator::StringToHash(speedName), speed);
}

// Searches the names gathered by Rebind, so it finds nothing before that has run.
bool AICharacterAnimator::HasParameter(std::string_view name) const {
    return std::find(_animatorParameters.begin(), _animatorParameters.end(), name) !=
           _animatorParameters.end();
}

// Stores first and raises last, so a listener that calls the getter from the event sees the new
// value. The event is raised even when the value has not changed. The other setters follow the
// same order.
void AICharacterAnimator::SetIdleState(int32_t value) {
    _idleState = value;
    if (Animator* animator = _animator.Get()) animator->SetInteger(IdleIntState, value);
    OnIntParameterChangedEvent.Raise(IdleIntState, value);
}

void AICharacterAnimator::SetRangeAttackState(int32_t value) {
    _rangeAttackState = value;
    if (Animator* animator = _animator.Get()) animator->SetInteger(RangeIntAttackState, value);
    OnIntParameterChangedEvent.Raise(RangeIntAttackState, value);
}

void AICharacterAnimator::SetMeleeAttackState(int32_t value) {
    _meleeAttackState = value;
    if (Animator* animator = _animator.Get()) animator->SetInteger(MeleeIntAttackState, value);
    OnIntParameterChangedEvent.Raise(MeleeIntAttackState, value);
}

void AICharacterAnimator::SetTauntState(int32_t value) {
    _tauntState = value;
    if (Animator* animator = _animator.Get()) animator->SetInteger(TauntIntState, value);
    OnIntParameterChangedEvent.Raise(TauntIntState, value);
}

void AICharacterAnimator::SetDeadState(bool value) {
    _deadState = value;
    if (Animator* animator = _animator.Get()) animator->SetBool(DeadBoolState, value);
    OnBoolParameterChangedEvent.Raise(DeadBoolState, value);
}

void AICharacterAnimator::SetIsIdleState(bool value) {
    _isIdle = value;
    if (Animator* animator = _animator.Get()) animator->SetBool(IsIdleBoolState, value);
    OnBoolParameterChangedEvent.Raise(IsIdleBoolState, value);
}

// The move state logic passes 1 for a run and 0 for a walk or idle here, not the motor's real
// speed.
void AICharacterAnimator::SetSpeedValue(float value) {
    _speed = value;
    if (Animator* animator = _animator.Get()) animator->SetFloat(SpeedFloatValue, value);
    OnFloatParameterChangedEvent.Raise(SpeedFloatValue, value);
}

// A trigger is a moment and not a state, so nothing is stored: a listener that misses the event
// cannot find it in the snapshots. The other triggers work alike.
void AICharacterAnimator::TriggerRangeAttack() {
    if (Animator* animator = _animator.Get()) animator->SetTrigger(RangeAttackTriggerAction);
    OnTriggerParameterChangedEvent.Raise(RangeAttackTriggerAction);
}

void AICharacterAnimator::TriggerMeleeAttack() {
    if (Animator* animator = _animator.Get()) animator->SetTrigger(MeleeAttackTriggerAction);
    OnTriggerParameterChangedEvent.Raise(MeleeAttackTriggerAction);
}

void AICharacterAnimator::TriggerHit() {
    if (Animator* animator = _animator.Get()) animator->SetTrigger(HitTriggerAction);
    OnTriggerParameterChangedEvent.Raise(HitTriggerAction);
}

void AICharacterAnimator::TriggerTaunt() {
    if (Animator* animator = _animator.Get()) animator->SetTrigger(TauntTriggerAction);
    OnTriggerParameterChangedEvent.Raise(TauntTriggerAction);
}

// The keys are the same hashes that the change events carry, so a receiver can apply a snapshot
// and later changes in one way.
std::vector<std::pair<int32_t, int32_t>> AICharacterAnimator::GetIntParameters() const {
    return {{IdleIntState, _idleState},
            {RangeIntAttackState, _rangeAttackState},
            {MeleeIntAttackState, _meleeAttackState},
            {TauntIntState, _tauntState}};
}

std::vector<std::pair<int32_t, bool>> AICharacterAnimator::GetBoolParameters() const {
    return {{DeadBoolState, _deadState}, {IsIdleBoolState, _isIdle}};
}

std::vector<std::pair<int32_t, float>> AICharacterAnimator::GetFloatParameters() const {
    return {{SpeedFloatValue, _speed}};
}

void AICharacterAnimator::OnVelocityUpdated(const engine::Vector3& velocity, float maxSpeed,
                                            float deltaTime) {
    // A maximum speed of 0 reads as standing still, never as NaN.
    const float ratio = maxSpeed > 0.0f ? engine::vec::Magnitude(velocity) / maxSpeed : 0.0f;
    const float s = std::clamp(ratio, 0.0f, 1.0f);
    if (s > RunStateThreshold)
        TryChangeMoveState(MoveStateRun, RunStateValue, false, deltaTime);
    else if (s > IdleThreshold)
        TryChangeMoveState(MoveStateWalk, WalkStateValue, false, deltaTime);
    else
        TryChangeMoveState(MoveStateIdle, WalkStateValue, true, deltaTime);
}

// A new state has to be asked for until its timer reaches MoveSwitchTime. With a deltaTime of 0.1,
// the first call starts the timer at 0, the next two raise it to 0.1 and 0.2, and the fourth
// commits.
void AICharacterAnimator::TryChangeMoveState(int32_t target, float speedValue, bool idle, float deltaTime) {
    // Staying in the committed state sets and raises nothing, so steady movement causes no stream
    // of events.
    if (target == _moveState) return;
    if (target == _moveSwitchState) {
        if (_moveSwitchTimer < MoveSwitchTime) {
            _moveSwitchTimer += deltaTime;
            return;
        }
        // Set before the setters raise their events, so a listener reading GetMoveState already
        // gets the new state.
        _moveState = target;
        SetSpeedValue(speedValue);
        SetIsIdleState(idle);
        return;
    }
    // A different target starts the wait again. From idle, a speed that alternates between walk
    // and run on every call commits neither.
    _moveSwitchState = target;
    _moveSwitchTimer = 0.0f;
}

}  // namespace game
