/*
 * Plays a controller's states. Advance moves the state's time on, raises the clip events the step
 * passed and then, unless a receiver switched the state or ended the animator, tries the
 * transitions. Queries and parameter setters go through EnsureBound first, which rebuilds values
 * and state when the controller asset or its version has changed. A parameter has the same index
 * in _values, in the controller's declarations and in the compiled conditions. Entering a state,
 * binding and setting an override raise _serial, which Raise compares to notice that a receiver
 * changed what is playing.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine::anim {

namespace {

// GetCurrentStateName returns a reference, so its answer for no state has to be an object that
// outlives the call.
const std::string kNoState;

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Loops of one clip raised in a single step at most; a longer step (a huge delta, a tiny clip)
// skips the passes between.
constexpr int64_t kMaxPassesPerStep = 64;

}  // namespace

// ---- binding ----

bool Animator::EnsureBound() const {
    // A new version of the same controller also forces a rebind, since indices into its parameters
    // and states may no longer match.
    if (controller.asset.get() != _bound || (_bound && _bound->GetVersion() != _boundVersion)) Bind();
    return _bound != nullptr && _bound->IsPrepared();
}

// Runs from const queries as well, which is why most of the bound state is mutable and the serial
// and override are reached through a const_cast.
void Animator::Bind() const {
    auto* self = const_cast<Animator*>(this);
    _bound = controller.asset.get();
    _values.clear();
    _state = -1;
    _stateTime = 0.0;
    _fresh = true;
    ++self->_serial;
    // An override resolves clips by the base controller's clip index, so one made for another base
    // cannot stay.
    if (self->_override && self->_override->GetBase().get() != _bound) self->_override.reset();
    if (!_bound) return;
    if (!_bound->IsPrepared()) {
        try {
            controller.asset->Prepare();
        } catch (const std::exception& e) {
            // Remembering the version even on failure keeps the next query from preparing again
            // and logging the same error; a new version is tried afresh.
            _boundVersion = _bound->GetVersion();
            Log::Error("[anim] Animator '" + GetName() + "' cannot play its controller: " + e.what());
            return;
        }
    }
    _boundVersion = _bound->GetVersion();
    const auto& declared = _bound->parameters;
    // Slot i belongs to declaration i. Value is a union, so the declared type alone tells which
    // member of the slot may be read.
    _values.resize(declared.size());
    for (size_t i = 0; i < declared.size(); ++i) {
        switch (declared[i].type) {
            case AnimatorParameterType::Float:
                _values[i].f = declared[i].defaultFloat;
                break;
            case AnimatorParameterType::Int:
                _values[i].i = declared[i].defaultInt;
                break;
            case AnimatorParameterType::Bool:
                _values[i].b = declared[i].defaultBool;
                break;
            case AnimatorParameterType::Trigger:
                _values[i].b = false;
                break;
        }
    }
    _state = _bound->GetDefaultState();
}

void Animator::SetController(std::shared_ptr<AnimatorController> value) {
    _override.reset();
    controller.address = value ? value->GetAddress() : std::string();
    controller.asset = std::move(value);
    // Makes EnsureBound bind anew even when the value is the controller already playing, so that
    // parameters and state restart from their defaults.
    _bound = nullptr;
    _values.clear();
    EnsureBound();
}

void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> value) {
    // Has to come before the assignment below, because SetController drops the current override.
    if (value && value->GetBase() != controller.asset) SetController(value->GetBase());
    _override = std::move(value);
    ++_serial;
}

// ---- parameters ----

int32_t Animator::Lookup(int32_t hash, AnimatorParameterType type, const char* use) const {
    // Binding comes first because it can resize _values, and the index returned here is used on
    // that vector. With no playable controller the result is -1 without a warning, and getters
    // then answer 0 or false.
    if (!EnsureBound()) return -1;
    const int32_t index = _bound->FindParameter(hash);
    if (index < 0) {
        Log::Warning("[anim] " + std::string(use) + ": animator '" + GetName() +
                     "' has no parameter with hash " + std::to_string(hash));
        return -1;
    }
    const AnimatorParameter& p = _bound->parameters[static_cast<size_t>(index)];
    if (p.type != type) {
        Log::Warning("[anim] " + std::string(use) + ": parameter '" + p.name + "' of animator '" + GetName() +
                     "' is a " + TypeName(p.type) + ", not a " + TypeName(type));
        return -1;
    }
    return index;
}

bool Animator::HasParameter(int32_t hash) const { return EnsureBound() && _bound->FindParameter(hash) >= 0; }

size_t Animator::ParameterCount() const { return EnsureBound() ? _bound->parameters.size() : 0; }

const AnimatorParameter& Animator::GetParameter(size_t index) const {
    // ParameterCount also binds, so once this test passes _bound is set. Without a controller the
    // count is 0 and any index throws.
    if (index >= ParameterCount())
        throw ArgumentOutOfRangeException("The animator has no parameter " + std::to_string(index));
    return _bound->parameters[index];
}

float Animator::GetFloat(int32_t hash) const {
    const int32_t i = Lookup(hash, AnimatorParameterType::Float, "GetFloat");
    return i < 0 ? 0.0f : _values[static_cast<size_t>(i)].f;
}

void Animator::SetFloat(int32_t hash, float value) {
    const int32_t i = Lookup(hash, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) _values[static_cast<size_t>(i)].f = value;
}

int32_t Animator::GetInteger(int32_t hash) const {
    const int32_t i = Lookup(hash, AnimatorParameterType::Int, "GetInteger");
    return i < 0 ? 0 : _values[static_cast<size_t>(i)].i;
}

void Animator::SetInteger(int32_t hash, int32_t value) {
    const int32_t i = Lookup(hash, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0) _values[static_cast<size_t>(i)].i = value;
}

bool Animator::GetBool(int32_t hash) const {
    const int32_t i = Lookup(hash, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && _values[static_cast<size_t>(i)].b;
}

void Animator::SetBool(int32_t hash, bool value) {
    const int32_t i = Lookup(hash, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) _values[static_cast<size_t>(i)].b = value;
}

void Animator::SetTrigger(int32_t hash) {
    const int32_t i = Lookup(hash, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) _values[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(int32_t hash) {
    const int32_t i = Lookup(hash, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) _values[static_cast<size_t>(i)].b = false;
}

bool Animator::IsTriggerSet(int32_t hash) const {
    const int32_t i = Lookup(hash, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && _values[static_cast<size_t>(i)].b;
}

// ---- state ----

int32_t Animator::GetCurrentStateIndex() const { return EnsureBound() ? _state : -1; }

const std::string& Animator::GetCurrentStateName() const {
    const int32_t state = GetCurrentStateIndex();
    return state < 0 ? kNoState : _bound->states[static_cast<size_t>(state)].name;
}

bool Animator::IsInState(std::string_view name) const {
    const int32_t state = GetCurrentStateIndex();
    return state >= 0 && _bound->states[static_cast<size_t>(state)].name == name;
}

double Animator::GetCurrentStateTime() const { return GetCurrentStateIndex() < 0 ? 0.0 : _stateTime; }

// Needs a bound controller and a valid state index. The result points at the slot itself: it is
// null for a state without a clip, and the slot may in turn hold null, so callers have to allow
// for both.
const std::shared_ptr<AnimationClip>* Animator::ClipOf(int32_t state) const {
    const int32_t clip = _bound->CompiledStates()[static_cast<size_t>(state)].clip;
    if (clip < 0) return nullptr;
    return _override ? &_override->Resolve(clip) : &_bound->GetClip(static_cast<size_t>(clip));
}

const AnimationClip* Animator::GetCurrentClip() const {
    const int32_t state = GetCurrentStateIndex();
    if (state < 0) return nullptr;
    const auto* clip = ClipOf(state);
    return clip ? clip->get() : nullptr;
}

double Animator::GetCurrentStateNormalizedTime() const {
    const AnimationClip* clip = GetCurrentClip();
    // Tested before the clip, because GetCurrentClip is null both without a state, which gives 0,
    // and for a state without a clip, which gives 1.
    if (GetCurrentStateIndex() < 0) return 0.0;
    if (!clip || clip->GetLength() <= 0.0f) return 1.0;
    return _stateTime / static_cast<double>(clip->GetLength());
}

// Entering the state that is already current restarts it and counts as a change too.
void Animator::Enter(int32_t state, double time) {
    _state = state;
    _stateTime = time;
    _fresh = true;
    ++_serial;
    ++_stateChanges;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!EnsureBound()) return false;
    const int32_t state = _bound->FindState(stateName);
    if (state < 0) return false;
    double time = 0.0;
    // NaN, infinite, zero and negative positions start at 0. Otherwise 0.5 on a 4 second clip
    // starts at 2 seconds, and events before that point are not raised; 1.5 gives 6 seconds, as
    // the time is not wrapped.
    if (const auto* clip = ClipOf(state);
        clip && *clip && std::isfinite(normalizedTime) && normalizedTime > 0.0f)
        time = static_cast<double>(normalizedTime) * (*clip)->GetLength();
    Enter(state, time);
    return true;
}

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const {
    // The conditions are joined by "and", so a transition without conditions holds at once and
    // depends only on its exit time.
    const auto& conditions = _bound->CompiledConditions();
    for (uint32_t c = 0; c < transition.conditionCount; ++c) {
        const AnimatorController::Condition& condition = conditions[transition.firstCondition + c];
        const Value& v = _values[static_cast<size_t>(condition.parameter)];
        const AnimatorParameterType type = _bound->parameters[static_cast<size_t>(condition.parameter)].type;
        const float number = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > condition.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < condition.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = number == condition.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = number != condition.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Runs only for the transition being taken. A trigger whose transition still waits for its exit
// time stays set, and bool parameters are left alone.
void Animator::ConsumeTriggers(const AnimatorController::Transition& transition) {
    const auto& conditions = _bound->CompiledConditions();
    for (uint32_t c = 0; c < transition.conditionCount; ++c) {
        const auto parameter = static_cast<size_t>(conditions[transition.firstCondition + c].parameter);
        if (_bound->parameters[parameter].type == AnimatorParameterType::Trigger)
            _values[parameter].b = false;
    }
}

// Takes one transition at most per call. The any-state transitions fill the front of the compiled
// list and are tried before the state's own, and within each group the earlier one wins.
bool Animator::TryTransitions() {
    const auto& transitions = _bound->CompiledTransitions();
    const AnimatorController::State& state = _bound->CompiledStates()[static_cast<size_t>(_state)];
    const double normalized = GetCurrentStateNormalizedTime();
    const auto allowed = [&](const AnimatorController::Transition& t) {
        // Normalized time keeps growing over loops, so an exit time of 0.75 is met from three
        // quarters of the first pass onwards, not just once per pass.
        return (!t.hasExitTime || normalized >= static_cast<double>(t.exitTime)) && ConditionsHold(t);
    };
    const auto take = [&](const AnimatorController::Transition& t) {
        ConsumeTriggers(t);
        Enter(t.destination, 0.0);
        return true;
    };
    for (uint32_t i = 0; i < _bound->AnyStateTransitionCount(); ++i) {
        const auto& t = transitions[i];
        // Without this, an any-state transition on a bool that stays true would restart its own
        // state at every step.
        if (t.destination == _state && !t.canTransitionToSelf) continue;
        if (allowed(t)) return take(t);
    }
    for (uint32_t i = 0; i < state.transitionCount; ++i) {
        const auto& t = transitions[state.firstTransition + i];
        if (allowed(t)) return take(t);
    }
    return false;
}

// ---- stepping and events ----

bool Animator::Gone() const {
    // The game object is asked only after HasGameObject has confirmed there is one.
    return IsDestroyed() || IsDestroyPending() || !HasGameObject() || GetGameObject().IsDestroyPending() ||
           !IsActiveAndEnabled();
}

// The result says whether the caller may go on raising events, not whether the event was handled.
bool Animator::Raise(const AnimationEvent& event) {
    const uint64_t serial = _serial;
    bool handled = false;
    GameObject& object = GetGameObject();
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < object.GetAllComponents().size(); ++i) {
        Component* component = object.GetAllComponents()[i].get();
        auto* receiver = dynamic_cast<IAnimationEventReceiver*>(component);
        if (!receiver || !component->IsActiveAndEnabled()) continue;
        try {
            // The call stands left of the "or" so that later receivers still get the event after
            // one has handled it.
            handled = receiver->ReceiveAnimationEvent(event) || handled;
        } catch (...) {
            LogCurrentException("[anim] The animation event '" + event.functionName + "' on '" + GetName() +
                                "'");
        }
        // Checked after each receiver, since any of them may call Play, change the controller or
        // destroy the object; the remaining receivers are then passed over.
        if (serial != _serial || Gone()) return false;
    }
    if (!handled && std::find(_unhandled.begin(), _unhandled.end(), event.functionName) == _unhandled.end()) {
        _unhandled.push_back(event.functionName);
        Log::Warning("[anim] No receiver on '" + GetName() + "' handles the animation event '" +
                     event.functionName + "'");
    }
    return true;
}

// The range includes its start and, unless includeEnd is set, leaves out its end. Steps from 0 to
// 0.5 and from 0.5 to 1 therefore raise an event at 0.5 once, in the second.
bool Animator::RaiseEvents(const AnimationClip& clip, double from, double to, bool includeEnd) {
    for (const AnimationEvent& event : clip.GetEvents()) {
        const double t = event.time;
        if (t < from) continue;
        if (t > to || (t == to && !includeEnd)) break;
        if (!Raise(event)) return false;
    }
    return true;
}

void Animator::Advance(float deltaTime) {
    if (!EnsureBound() || _state < 0) return;
    const AnimatorController::State& state = _bound->CompiledStates()[static_cast<size_t>(_state)];
    // The comparison is false for NaN, so NaN counts as 0 just as a negative speed does.
    double rate = speed > 0.0f ? speed : 0.0f;
    rate *= state.speed;
    if (state.speedParameter >= 0) {
        const float factor = _values[static_cast<size_t>(state.speedParameter)].f;
        rate *= factor > 0.0f ? factor : 0.0f;
    }
    double step = static_cast<double>(deltaTime) * rate;
    // Catches what the factors above let through, such as a negative state speed or an infinite
    // product, so time does not run backwards.
    if (!std::isfinite(step) || step < 0.0) step = 0.0;
    const double from = _stateTime;
    const double to = from + step;
    // Time and the fresh flag are settled before any event is raised. A receiver that calls Play
    // sets both through Enter, and writing them afterwards would undo its jump.
    _stateTime = to;
    const bool fresh = _fresh;
    _fresh = false;

    const std::shared_ptr<AnimationClip>* clipSlot = ClipOf(_state);
    // Held here: a receiver may replace the clip in the override while its events are raised.
    const std::shared_ptr<AnimationClip> clip = clipSlot ? *clipSlot : nullptr;
    if (clip && !clip->GetEvents().empty()) {
        const double length = clip->GetLength();
        bool going = true;
        if (length <= 0.0) {
            // Lasts no time: its events (all at 0) are raised once, on its first step.
            if (fresh) going = RaiseEvents(*clip, 0.0, 0.0, true);
        } else if (!clip->IsLooping()) {
            // Both ends are held to the clip's length. On a 2 second clip, a step from 1.75 to
            // 2.25 covers 1.75 to 2 with the end included; the next step has both at 2 and raises
            // nothing.
            const double a = std::min(from, length);
            const double b = std::min(to, length);
            if (a < b) going = RaiseEvents(*clip, a, b, b == length);
        } else if (to > from) {
            // With a length of 1, a step from 0.75 to 3.25 goes from pass 0 to pass 3, with a =
            // 0.75 and b = 0.25. It raises 0.75 to 1, two whole passes, then 0 to 0.25. A step
            // ending exactly on a pass boundary has b = 0 and leaves events at 0 to the next step.
            const int64_t firstPass = static_cast<int64_t>(std::floor(from / length));
            const int64_t lastPass = static_cast<int64_t>(std::floor(to / length));
            const double a = from - static_cast<double>(firstPass) * length;
            const double b = to - static_cast<double>(lastPass) * length;
            if (firstPass == lastPass) {
                going = RaiseEvents(*clip, a, b, false);
            } else {
                going = RaiseEvents(*clip, a, length, true);
                // The cap limits only events: after 200 wraps, 64 of the 199 whole passes are
                // raised, while the state's time and the last partial pass stay exact.
                const int64_t whole = std::min(lastPass - firstPass - 1, kMaxPassesPerStep);
                for (int64_t pass = 0; going && pass < whole; ++pass)
                    going = RaiseEvents(*clip, 0.0, length, true);
                if (going) going = RaiseEvents(*clip, 0.0, b, false);
            }
        }
        // Transitions are left out as well, so a state that a receiver just entered is not left
        // again before its own first step.
        if (!going) return;
    }
    // Comes after the events, so parameters set by receivers count in this same step. It also runs
    // when the step is 0, so an animator at speed 0 still reacts to its parameters.
    TryTransitions();
}

void Animator::OnEnable() { AnimationSystem::Of(*this).Add(*this); }

// May happen inside this animator's own step: the system then only blanks its slot and holds the
// object until the step returns.
void Animator::OnDisable() { AnimationSystem::Of(*this).Remove(*this); }

}  // namespace engine::anim
