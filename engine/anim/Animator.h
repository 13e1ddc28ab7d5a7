#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorOverrideController.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine::anim {

// Plays an AnimatorController on its object: keeps the instance's parameters and current
// state, advances once per frame in the Animation phase (after updates and routines, before
// late updates) by the frame's scaled delta, takes transitions and raises the clips' events
// to the object's receivers. Parameters keep their values while the animator is disabled.
//
// Parameters are addressed by the hash of their name (StringToHash). Using a parameter the
// controller lacks, or as another type, warns and changes nothing.
class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;
    // Multiplies every state's speed; negative counts as 0.
    float speed = 1.0f;

    ENGINE_FIELDS(Animator, controller, speed)

    static int32_t StringToHash(std::string_view name) { return NameHash(name); }

    const std::shared_ptr<AnimatorController>& GetController() const { return controller.asset; }
    // Starts the new controller afresh (defaults, default state) and drops any override.
    void SetController(std::shared_ptr<AnimatorController> value);
    // Plays the override's base with its clips; null goes back to the base's own clips. A
    // different base becomes the controller (afresh); the same one keeps state and parameters.
    void SetOverrideController(std::shared_ptr<AnimatorOverrideController> value);
    const std::shared_ptr<AnimatorOverrideController>& GetOverrideController() const { return _override; }

    bool HasParameter(int32_t hash) const;
    size_t ParameterCount() const;
    // The controller's declaration of parameter `index` (0 to ParameterCount() - 1).
    const AnimatorParameter& GetParameter(size_t index) const;

    float GetFloat(int32_t hash) const;
    void SetFloat(int32_t hash, float value);
    int32_t GetInteger(int32_t hash) const;
    void SetInteger(int32_t hash, int32_t value);
    bool GetBool(int32_t hash) const;
    void SetBool(int32_t hash, bool value);
    // Set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(int32_t hash);
    void ResetTrigger(int32_t hash);
    bool IsTriggerSet(int32_t hash) const;

    // -1 without a controller or states.
    int32_t GetCurrentStateIndex() const;
    // Empty without a state.
    const std::string& GetCurrentStateName() const;
    bool IsInState(std::string_view name) const;
    // Seconds the current state has played (at its speed).
    double GetCurrentStateTime() const;
    // Plays of the clip since the state began (1.5: once and a half); 1 for a state with no
    // clip or a clip of length 0.
    double GetCurrentStateNormalizedTime() const;
    // What the current state plays (through the override); null when it plays nothing.
    const AnimationClip* GetCurrentClip() const;
    // Jumps to a state, `normalizedTime` into it, without a transition. False when there is none
    // of that name.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);
    // States entered since the animator started (a transition or Play), for tests and logs.
    int64_t GetStateChangeCount() const { return _stateChanges; }

    // One step by `deltaTime` seconds; the Animation phase calls it for every active animator.
    void Advance(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    union Value {
        float f;
        int32_t i;
        bool b;
    };

    // Binds the controller the field names, if it is not the one bound (a file, or code that
    // assigned the field); false without one.
    bool EnsureBound() const;
    void Bind() const;
    int32_t Lookup(int32_t hash, AnimatorParameterType type, const char* use) const;
    const std::shared_ptr<AnimationClip>* ClipOf(int32_t state) const;
    void Enter(int32_t state, double time);
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    void ConsumeTriggers(const AnimatorController::Transition& transition);
    bool TryTransitions();
    // Raises the events of the clip between two clip times of the current state; false when a
    // receiver changed the state or the animator went away, so the rest is not raised.
    bool RaiseEvents(const AnimationClip& clip, double from, double to, bool includeEnd);
    bool Raise(const AnimationEvent& event);
    // Destroyed, being destroyed or no longer active and enabled.
    bool Gone() const;

    mutable const AnimatorController* _bound = nullptr;
    mutable uint64_t _boundVersion = 0;
    std::shared_ptr<AnimatorOverrideController> _override;
    mutable std::vector<Value> _values;
    mutable int32_t _state = -1;
    mutable double _stateTime = 0.0;
    // The current state has not been advanced since it was entered: events at its start time
    // are still due.
    mutable bool _fresh = true;
    int64_t _stateChanges = 0;
    // Changes whenever the state or controller changes, so that event raising notices a
    // receiver that switched it.
    uint64_t _serial = 0;
    // Event names no receiver handled, warned about once.
    std::vector<std::string> _unhandled;
    size_t _systemIndex = SIZE_MAX;
};

}  // namespace engine::anim
