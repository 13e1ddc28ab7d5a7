#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/core/Fields.h"

namespace engine::anim {

enum class AnimatorParameterType : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// A value animators of the controller hold per instance, addressed in code by the hash of its
// name (Animator::StringToHash).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;

    ENGINE_FIELDS(AnimatorParameter, name, type, defaultFloat, defaultInt, defaultBool)
};

// If / IfNot test a bool or a trigger; Greater / Less a float or an int against the threshold;
// Equals / NotEqual an int.
enum class AnimatorConditionMode : int32_t {
    If = 0,
    IfNot = 1,
    Greater = 2,
    Less = 3,
    Equals = 4,
    NotEqual = 5
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;

    ENGINE_FIELDS(AnimatorCondition, parameter, mode, threshold)
};

// Leaves a state for `destination` once every condition holds and, with an exit time, once
// the state has played that many times its clip's length (0.5: half of it; 2: twice).
// Triggers it tests are used up when it is taken.
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // For a transition from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;

    ENGINE_FIELDS(AnimatorTransition, destination, conditions, hasExitTime, exitTime, canTransitionToSelf)
};

struct AnimatorState {
    std::string name;
    // None: the state lasts no time and raises no events.
    AssetRef<AnimationClip> clip;
    float speed = 1.0f;
    // A float parameter the speed is multiplied by; empty for none.
    std::string speedParameter;
    // Tried in order after the transitions from any state.
    std::vector<AnimatorTransition> transitions;

    ENGINE_FIELDS(AnimatorState, name, clip, speed, speedParameter, transitions)
};

// A state machine of animations, shared by every animator that plays it (each keeps its own
// parameters and state). The reader checks it whole: names resolve, modes suit their
// parameters, hashes do not collide; then builds the tables animators play from, so that
// playing allocates nothing and looks nothing up by name.
class AnimatorController : public DataAsset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    // Empty: the first state.
    std::string defaultState;
    // Tried first, from whatever state is current.
    std::vector<AnimatorTransition> anyStateTransitions;

    ENGINE_FIELDS(AnimatorController, parameters, states, defaultState, anyStateTransitions)

    // Checks the fields and builds the tables: the reader does it; code that fills or changes the
    // fields calls it before animators play the controller. Throws AssetException listing every
    // problem.
    void Prepare();
    bool IsPrepared() const { return _prepared; }
    // Changes with every preparation, so that animators bound to older tables bind again.
    uint64_t GetVersion() const { return _version; }
    void OnFieldsRead(FieldProblems& problems);

    // Index of the parameter with that name hash, or -1.
    int32_t FindParameter(int32_t hash) const;
    int32_t FindState(std::string_view name) const;
    int32_t FindState(int32_t nameHash) const;
    int32_t GetDefaultState() const { return _defaultState; }

    // The distinct clips the states play, in the order states first name them; overrides
    // replace them by name.
    size_t ClipCount() const { return _clips.size(); }
    const std::shared_ptr<AnimationClip>& GetClip(size_t index) const { return _clips[index]; }
    int32_t FindClip(std::string_view name) const;

    // The tables, for the animator.
    struct Condition {
        int32_t parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int32_t destination;
        uint32_t firstCondition;
        uint32_t conditionCount;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    struct State {
        int32_t nameHash;
        // Into the clip table, or -1.
        int32_t clip;
        float speed;
        // Parameter index, or -1.
        int32_t speedParameter;
        uint32_t firstTransition;
        uint32_t transitionCount;
    };
    const std::vector<int32_t>& ParameterHashes() const { return _parameterHashes; }
    const std::vector<State>& CompiledStates() const { return _states; }
    const std::vector<Transition>& CompiledTransitions() const { return _transitions; }
    const std::vector<Condition>& CompiledConditions() const { return _conditions; }
    uint32_t AnyStateTransitionCount() const { return _anyStateCount; }

private:
    void Build(FieldProblems& problems);
    void AddTransitions(const std::vector<AnimatorTransition>& list, const std::string& path,
                        FieldProblems& problems, bool& ok);

    bool _prepared = false;
    uint64_t _version = 0;
    std::vector<int32_t> _parameterHashes;
    std::vector<std::shared_ptr<AnimationClip>> _clips;
    std::vector<State> _states;
    // Transitions from any state first, then each state's in state order.
    std::vector<Transition> _transitions;
    std::vector<Condition> _conditions;
    uint32_t _anyStateCount = 0;
    int32_t _defaultState = -1;
};

// The name hash animators address parameters and states by: FNV-1a of the UTF-8 bytes, so it
// is the same in every process (peers may send it).
int32_t NameHash(std::string_view name);

}  // namespace engine::anim
