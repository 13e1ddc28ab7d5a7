/*
 * Compiles the authored parameters, states and transitions into flat tables that refer to each
 * other by index, and answers lookups into those tables. OnFieldsRead runs Build directly, while
 * Prepare hands the controller to the field check used for objects filled in code. Build takes
 * parameters first, then states with their clips, the default state and lastly transitions, with
 * AddTransitions appending to two tables shared by all states. Problems are gathered rather than
 * stopping the pass, so one run reports them together, and a single one leaves the tables empty.
 */
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

int32_t NameHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise extend to
        // 0xFFFFFFC3 and flip the upper 24 bits too, giving non-ASCII names another hash on those
        // platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // The unsigned product wraps by design, and the result may be negative, so a hash is only good
    // for equality tests and no value of it can mean "none".
    return static_cast<int32_t>(hash);
}

namespace {

// An enum with a fixed underlying type can hold any int32_t, so a number from data has to be
// checked against the enumerators.
bool ValidType(AnimatorParameterType type) {
    return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int ||
           type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
}

// Floats get no equality test and a trigger can only be tested for being set. A type outside the
// enumeration suits no mode, so conditions on such a parameter are reported as well.
bool ModeSuits(AnimatorConditionMode mode, AnimatorParameterType type) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Float:
            return mode == M::Greater || mode == M::Less;
        case AnimatorParameterType::Int:
            return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
        case AnimatorParameterType::Bool:
            return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Trigger:
            return mode == M::If;
    }
    return false;
}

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
    // Reached when a parameter's type is itself invalid: Build reports that and carries on to the
    // conditions that name the parameter.
    return "?";
}

// Builds the field paths used in problem messages: "states" and 2 give "states[2]", and nesting
// leads to paths like "states[2].transitions[0].conditions[1]".
std::string Indexed(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

}  // namespace

void AnimatorController::Prepare() {
    assets::CheckFieldsInCode(*this, "AnimatorController '" + GetName() + "'");
}

void AnimatorController::OnFieldsRead(FieldProblems& problems) { Build(problems); }

// The result also indexes `parameters`, because Build stores one hash per parameter in the same
// order. After a failed build the table is empty and every hash gives -1.
int32_t AnimatorController::FindParameter(int32_t hash) const {
    for (size_t i = 0; i < _parameterHashes.size(); ++i)
        if (_parameterHashes[i] == hash) return static_cast<int32_t>(i);
    return -1;
}

// At most one state can match, since Build refuses states whose name hashes collide.
int32_t AnimatorController::FindState(int32_t nameHash) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].nameHash == nameHash) return static_cast<int32_t>(i);
    return -1;
}

int32_t AnimatorController::FindState(std::string_view name) const { return FindState(NameHash(name)); }

// Compares the names themselves, not hashes. The first match is the only one, because Build
// refuses two different clips with the same name.
int32_t AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i]->GetName() == name) return static_cast<int32_t>(i);
    return -1;
}

// Appends one compiled transition per entry of `list`, and its conditions, to the shared tables;
// the caller derives the range from the table size before and after. `ok` is only ever cleared
// here, so earlier failures survive the call.
void AnimatorController::AddTransitions(const std::vector<AnimatorTransition>& list, const std::string& path,
                                        FieldProblems& problems, bool& ok) {
    const auto fail = [&](const std::string& field, const std::string& message) {
        problems.Add(field, message);
        ok = false;
    };
    for (size_t t = 0; t < list.size(); ++t) {
        const AnimatorTransition& from = list[t];
        const std::string at = Indexed(path, t);
        Transition compiled{};
        compiled.destination = -1;
        // Searches the authored states because the compiled ones keep only a hash; both lists have
        // the same order, so the index fits either.
        for (size_t s = 0; s < states.size(); ++s)
            if (states[s].name == from.destination) compiled.destination = static_cast<int32_t>(s);
        if (compiled.destination < 0)
            fail(at + ".destination", "no state is named '" + from.destination + "'");
        // Written as a negated comparison so that NaN is refused too; `exitTime < 0` would let it
        // through.
        if (!(from.exitTime >= 0.0f)) fail(at + ".exitTime", "an exit time is 0 or more");
        if (from.conditions.empty() && !from.hasExitTime)
            fail(at, "a transition needs a condition or an exit time, or it is taken every frame");
        // Must be read before the conditions are appended. With 5 conditions already stored and 2
        // here, the transition owns entries 5 and 6.
        compiled.firstCondition = static_cast<uint32_t>(_conditions.size());
        compiled.conditionCount = static_cast<uint32_t>(from.conditions.size());
        compiled.hasExitTime = from.hasExitTime;
        compiled.exitTime = from.exitTime;
        compiled.canTransitionToSelf = from.canTransitionToSelf;
        for (size_t c = 0; c < from.conditions.size(); ++c) {
            const AnimatorCondition& condition = from.conditions[c];
            const std::string cat = Indexed(at + ".conditions", c);
            int32_t parameter = -1;
            for (size_t p = 0; p < parameters.size(); ++p)
                if (parameters[p].name == condition.parameter) parameter = static_cast<int32_t>(p);
            // The missing name is ruled out first, since the mode check indexes `parameters` with
            // the result.
            if (parameter < 0) {
                fail(cat + ".parameter", "no parameter is named '" + condition.parameter + "'");
            } else if (!ModeSuits(condition.mode, parameters[static_cast<size_t>(parameter)].type)) {
                fail(cat + ".mode", "mode " + std::to_string(static_cast<int32_t>(condition.mode)) +
                                        " cannot test the " +
                                        TypeName(parameters[static_cast<size_t>(parameter)].type) + " '" +
                                        condition.parameter + "'");
            }
            // Added even after a problem, which keeps the table in step with the conditionCount
            // set above.
            _conditions.push_back({parameter, condition.mode, condition.threshold});
        }
        _transitions.push_back(compiled);
    }
}

void AnimatorController::Build(FieldProblems& problems) {
    // Cleared before anything else and set again only at the end, so an exception on the way
    // leaves the controller unprepared.
    _prepared = false;
    // Raised for failed builds too: the old tables are gone either way, and animators bound to
    // them have to notice.
    ++_version;
    _parameterHashes.clear();
    _clips.clear();
    _states.clear();
    _transitions.clear();
    _conditions.clear();
    _anyStateCount = 0;
    _defaultState = -1;
    bool ok = true;
    const auto fail = [&](const std::string& field, const std::string& message) {
        problems.Add(field, message);
        ok = false;
    };

    for (size_t i = 0; i < parameters.size(); ++i) {
        const AnimatorParameter& p = parameters[i];
        const std::string at = Indexed("parameters", i);
        if (p.name.empty()) fail(at + ".name", "a parameter needs a name");
        if (!ValidType(p.type))
            fail(at + ".type", "unknown parameter type " + std::to_string(static_cast<int32_t>(p.type)) +
                                   " (0 float, 1 int, 2 bool, 3 trigger)");
        const int32_t hash = NameHash(p.name);
        // Looks only at earlier parameters, so a clash is reported at the later one, and once per
        // parameter. Names are compared before hashes because equal names also hash equally and
        // would be reported as a collision.
        for (size_t j = 0; j < i; ++j) {
            if (parameters[j].name == p.name) {
                fail(at + ".name", "'" + p.name + "' is declared twice");
                break;
            }
            if (_parameterHashes[j] == hash) {
                fail(at + ".name", "'" + p.name + "' has the same name hash as '" + parameters[j].name + "'");
                break;
            }
        }
        // Stored even for a faulty parameter; the loop above relies on an entry for each earlier
        // index.
        _parameterHashes.push_back(hash);
    }

    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string at = Indexed("states", i);
        State compiled{};
        compiled.nameHash = NameHash(s.name);
        compiled.clip = -1;
        compiled.speed = s.speed;
        compiled.speedParameter = -1;
        if (s.name.empty()) fail(at + ".name", "a state needs a name");
        for (size_t j = 0; j < i; ++j) {
            if (states[j].name == s.name) {
                fail(at + ".name", "two states are named '" + s.name + "'");
                break;
            }
            if (_states[j].nameHash == compiled.nameHash) {
                fail(at + ".name", "'" + s.name + "' has the same name hash as '" + states[j].name + "'");
                break;
            }
        }
        // Zero is allowed; the negated form also refuses NaN.
        if (!(s.speed >= 0.0f)) fail(at + ".speed", "a state's speed is 0 or more");
        if (!s.speedParameter.empty()) {
            for (size_t p = 0; p < parameters.size(); ++p)
                if (parameters[p].name == s.speedParameter) compiled.speedParameter = static_cast<int32_t>(p);
            if (compiled.speedParameter < 0)
                fail(at + ".speedParameter", "no parameter is named '" + s.speedParameter + "'");
            else if (parameters[static_cast<size_t>(compiled.speedParameter)].type !=
                     AnimatorParameterType::Float)
                fail(at + ".speedParameter", "'" + s.speedParameter + "' is not a float parameter");
        }
        if (s.clip.asset) {
            // Clips are matched by asset identity, so states sharing a clip share its entry:
            // states playing walk, run, walk give the table walk, run and the indices 0, 1, 0.
            for (size_t c = 0; c < _clips.size(); ++c)
                if (_clips[c] == s.clip.asset) compiled.clip = static_cast<int32_t>(c);
            if (compiled.clip < 0) {
                // A different asset under a known name would make FindClip ambiguous.
                for (const auto& known : _clips)
                    if (known->GetName() == s.clip->GetName()) {
                        fail(at + ".clip", "another clip is also named '" + known->GetName() +
                                               "': overrides find clips by name");
                        break;
                    }
                compiled.clip = static_cast<int32_t>(_clips.size());
                _clips.push_back(s.clip.asset);
            }
        }
        // One compiled state per authored state, faulty or not, keeps the indices of both lists
        // equal.
        _states.push_back(compiled);
    }

    // A controller without states and without a default name is accepted, and its default state
    // stays -1.
    if (!defaultState.empty()) {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == defaultState) _defaultState = static_cast<int32_t>(i);
        if (_defaultState < 0) fail("defaultState", "no state is named '" + defaultState + "'");
    } else if (!states.empty()) {
        _defaultState = 0;
    }

    // These go first so that a count alone describes them: they start at entry 0. With 2 of them,
    // then 3 for the first state and 1 for the second, the states' ranges start at 2 and 5.
    AddTransitions(anyStateTransitions, "anyStateTransitions", problems, ok);
    _anyStateCount = static_cast<uint32_t>(_transitions.size());
    for (size_t i = 0; i < states.size(); ++i) {
        _states[i].firstTransition = static_cast<uint32_t>(_transitions.size());
        AddTransitions(states[i].transitions, Indexed("states", i) + ".transitions", problems, ok);
        _states[i].transitionCount = static_cast<uint32_t>(_transitions.size()) - _states[i].firstTransition;
    }
    _prepared = ok;
    if (!ok) {
        // Half-built tables must not be played.
        _parameterHashes.clear();
        _clips.clear();
        _states.clear();
        _transitions.clear();
        _conditions.clear();
        _anyStateCount = 0;
        _defaultState = -1;
    }
}

}  // namespace engine::anim
