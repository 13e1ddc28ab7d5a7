/*
 * Turns the JSON of an input-actions asset into plain descriptions and checks it on the way.
 * Problems are collected rather than thrown one at a time: ReadInputActionAsset hands one Problems
 * object down through ReadMap, ReadBindings and ReadScheme and throws once at the end if it holds
 * any. ObjectReader wraps each JSON object and gives an empty or null result for a bad key, so
 * reading can go on. Within a map the actions are read before the bindings, because the bindings
 * refer to them by name and then settle each action's interaction and value kind.
 */
#include "engine/input/InputActionsReader.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>

#include "engine/assets/AssetException.h"
#include "engine/assets/FieldContext.h"
#include "engine/input/Controls.h"
#include "engine/math/Math.h"

namespace engine::input {

namespace {

// These limits go to ObjectReader::Array, which refuses an array that is too long as a whole
// instead of cutting it short. The limits on actions and bindings hold for each map, not for the
// asset.
constexpr size_t kMaxMaps = 64;
constexpr size_t kMaxActions = 256;
constexpr size_t kMaxBindings = 4096;
constexpr size_t kMaxSchemes = 64;
constexpr size_t kMaxDevices = 64;
// Compared with std::string::size, so it counts bytes; a text of exactly 1024 still passes.
constexpr size_t kMaxText = 1024;
// Past this many problems the rest are summed up in one line.
constexpr size_t kMaxProblems = 64;

// Makes text from the file fit for one error line: control characters become '?', so a line break
// cannot split the message, and only the first 80 bytes are shown. Bytes from 0x80 up pass
// unchanged, which keeps UTF-8 names readable.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text.substr(0, 80)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (text.size() > 80) out += "...";
    return out + "\"";
}

class Problems {
public:
    explicit Problems(std::string file) : _file(std::move(file)) {}

    void Add(const std::string& where, const std::string& what) {
        // Counts problems whose line is not stored as well, since Throw works out the summary from
        // the difference.
        ++_count;
        if (_lines.size() < kMaxProblems)
            _lines.push_back(_file + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    bool Empty() const { return _count == 0; }
    size_t Count() const { return _count; }

    [[noreturn]] void Throw() {
        // With 100 problems, 64 lines are stored and this adds "and 36 more problems" as the 65th.
        if (_count > _lines.size())
            _lines.push_back(_file + ": and " + std::to_string(_count - _lines.size()) + " more problems");
        // Moves the lines out, so the object is used up after this call.
        throw AssetException(std::move(_lines));
    }

private:
    std::string _file;
    std::vector<std::string> _lines;
    size_t _count = 0;
};

// Reads the keys of one JSON object, reporting wrong kinds and keys it was not told about.
class ObjectReader {
public:
    // The known keys are checked here and not kept, because the array behind an initializer_list
    // lives only as long as the constructor call. When the value is not an object, the reader
    // stays usable but finds no key, so callers must ask IsValid before they rely on what they
    // read.
    ObjectReader(const Json& json, Problems& problems, std::string where,
                 std::initializer_list<const char*> known)
        : _json(json), _problems(problems), _where(std::move(where)) {
        if (!json.is_object()) {
            _problems.Add(_where, std::string("expected an object, got ") + assets::JsonTypeName(json));
            _valid = false;
            return;
        }
        for (auto it = json.begin(); it != json.end(); ++it) {
            bool isKnown = false;
            for (const char* key : known) isKnown |= it.key() == key;
            if (!isKnown) _problems.Add(_where, "unknown key " + Quote(it.key()));
        }
    }

    bool IsValid() const { return _valid; }
    const std::string& Where() const { return _where; }

    // Gives an empty string for an absent key as well as for a wrong kind or an overlong text.
    // Callers therefore test for empty before adding a complaint of their own, so that one mistake
    // is not reported twice.
    std::string String(const char* key, bool required = false) {
        const Json* value = Find(key);
        if (!value) {
            if (required) _problems.Add(_where, std::string("missing \"") + key + "\"");
            return {};
        }
        if (!value->is_string()) {
            _problems.Add(
                _where, std::string("\"") + key + "\" must be a string, got " + assets::JsonTypeName(*value));
            return {};
        }
        std::string text = value->get<std::string>();
        if (text.size() > kMaxText) {
            _problems.Add(_where, std::string("\"") + key + "\" is longer than " + std::to_string(kMaxText) +
                                      " characters");
            return {};
        }
        if (required && text.empty()) _problems.Add(_where, std::string("\"") + key + "\" is empty");
        return text;
    }

    bool Bool(const char* key) {
        const Json* value = Find(key);
        if (!value) return false;
        if (!value->is_boolean()) {
            _problems.Add(_where, std::string("\"") + key + "\" must be true or false, got " +
                                      assets::JsonTypeName(*value));
            return false;
        }
        return value->get<bool>();
    }

    // The array under `key` (an empty one when absent), or null when it is not an array or too long.
    const Json* Array(const char* key, size_t limit) {
        // Static, so that its address can be returned when the key is absent. Callers can then
        // tell an absent array, which they loop over zero times, from null, which means the
        // problem has already been reported.
        static const Json empty = Json::array();
        const Json* value = Find(key);
        if (!value) return &empty;
        if (!value->is_array()) {
            _problems.Add(
                _where, std::string("\"") + key + "\" must be an array, got " + assets::JsonTypeName(*value));
            return nullptr;
        }
        if (value->size() > limit) {
            _problems.Add(_where, std::string("\"") + key + "\" has " + std::to_string(value->size()) +
                                      " entries, more than the limit of " + std::to_string(limit));
            return nullptr;
        }
        return value;
    }

private:
    // The pointer leads into the parsed document and is good only while that document lives.
    const Json* Find(const char* key) const {
        if (!_valid) return nullptr;
        const auto it = _json.find(key);
        return it == _json.end() ? nullptr : &*it;
    }

    const Json& _json;
    Problems& _problems;
    std::string _where;
    bool _valid = true;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Matches the exact spelling, case included, and leaves the error message to the caller, which
// knows where the text came from.
std::optional<InputActionType> ParseActionType(std::string_view text) {
    if (text == "Value") return InputActionType::Value;
    if (text == "Button") return InputActionType::Button;
    if (text == "PassThrough") return InputActionType::PassThrough;
    return std::nullopt;
}

// An empty text passes because the key is optional. "Vector3" and "Quaternion" are accepted as
// names here, but ReadBindings finds no modeled control that fits them.
bool IsKnownControlType(std::string_view text) {
    return text.empty() || text == "Button" || text == "Axis" || text == "Vector2" || text == "Vector3" ||
           text == "Quaternion";
}

bool IsPartName(std::string_view name) {
    return EqualsIgnoreCase(name, "up") || EqualsIgnoreCase(name, "down") || EqualsIgnoreCase(name, "left") ||
           EqualsIgnoreCase(name, "right");
}

bool IsFloatControl(ControlType type) { return type == ControlType::Button || type == ControlType::Axis; }

// What one action's bindings say about it, gathered while the bindings are read.
struct ActionUse {
    // The two value flags can both end up true; that is judged after the last binding, and only
    // for an action without an expected control type.
    bool sawFloat = false;
    bool sawVector = false;
    // Whether some binding carries an interaction and whether some binding carries none. Both
    // being true is an error, since one action runs a single interaction.
    bool sawInteraction = false;
    bool sawPlain = false;
    std::string interactions;
};

// Works in two passes. The first goes through the list in file order, which matters because a
// composite's parts are recognized by following it; the second settles each action from what its
// bindings showed. The map's actions must be complete before the call, as both passes index into
// them.
void ReadBindings(const Json& list, InputActionMapDescription& map, Problems& problems,
                  const std::string& where) {
    std::map<std::string, size_t> actionIndex;
    // Action names are matched exactly here, unlike the case-insensitive lookup of a running map.
    // For a repeated name emplace keeps the first index.
    for (size_t i = 0; i < map.actions.size(); ++i) actionIndex.emplace(map.actions[i].name, i);
    std::vector<ActionUse> uses(map.actions.size());

    // The composite the following parts belong to, while one is open.
    constexpr size_t kNone = static_cast<size_t>(-1);
    // An index rather than a pointer, because map.bindings may reallocate as it grows. With a
    // composite at 1, its parts at 2 to 5 and a plain binding at 6, it is set to 1, holds through
    // 5 and is cleared at 6.
    size_t composite = kNone;
    for (size_t i = 0; i < list.size(); ++i) {
        ObjectReader reader(list[i], problems, where + ": bindings[" + std::to_string(i) + "]",
                            {"name", "id", "path", "interactions", "processors", "groups", "action",
                             "isComposite", "isPartOfComposite"});
        InputBinding binding;
        binding.name = reader.String("name");
        binding.id = reader.String("id");
        binding.path = reader.String("path", true);
        binding.interactions = reader.String("interactions");
        binding.processors = reader.String("processors");
        binding.groups = reader.String("groups");
        binding.action = reader.String("action", true);
        binding.isComposite = reader.Bool("isComposite");
        binding.isPartOfComposite = reader.Bool("isPartOfComposite");
        // Added before the checks, so each list entry gives exactly one binding and the positions
        // in both lists agree. A faulty entry does not reach the caller, because its problem makes
        // the whole read throw.
        map.bindings.push_back(binding);
        if (!reader.IsValid()) {
            composite = kNone;
            continue;
        }
        const std::string& at = reader.Where();

        if (!binding.processors.empty())
            problems.Add(at, "processors are not supported (" + Quote(binding.processors) + ")");
        const auto action = actionIndex.find(binding.action);
        // An empty action name has already been reported by String, so only a name that matches
        // nothing is reported here.
        if (!binding.action.empty() && action == actionIndex.end())
            problems.Add(at, "no action " + Quote(binding.action) + " in map " + Quote(map.name));
        // Null when the action is unknown. A non-null pointer therefore also means that the
        // iterator is good to use further down.
        ActionUse* use = action == actionIndex.end() ? nullptr : &uses[action->second];

        if (binding.isComposite && binding.isPartOfComposite) {
            problems.Add(at, "a binding cannot be both a composite and a part of one");
            // Closes the open composite, so parts after this entry are not credited to an earlier
            // one.
            composite = kNone;
            continue;
        }
        if (binding.isPartOfComposite) {
            if (composite == kNone) {
                problems.Add(at, "a composite part must follow its composite");
                continue;
            }
            const std::string& owner = map.bindings[composite].action;
            if (binding.action != owner)
                problems.Add(at, "a composite part must name its composite's action " + Quote(owner));
            if (!IsPartName(binding.name))
                problems.Add(at, "a 2DVector part is named \"up\", \"down\", \"left\" or \"right\", not " +
                                     Quote(binding.name));
            if (!binding.interactions.empty())
                problems.Add(at, "interactions go on the composite, not on its parts");
            std::string error;
            // The kind of control is checked only for paths marked as modeled; the others need
            // only parse.
            const auto path = ParseControlPath(binding.path, error);
            if (!path)
                problems.Add(at, error);
            else if (path->modeled && !IsFloatControl(path->type))
                problems.Add(at, "a 2DVector part reads a button or an axis, and " + Quote(binding.path) +
                                     " is a " + ToString(path->type));
            // Parts leave the action's flags alone. They read buttons or axes, but together they
            // give a two-axis value, which the composite has already recorded; marking them as
            // float would make every such action look mixed.
            continue;
        }

        // Any binding that is not a part ends the open composite, even when it goes on to open a
        // new one below.
        composite = kNone;
        std::string interactionError;
        // Only the error is of interest here: the parsed result is dropped and the binding keeps
        // its text.
        if (!ParseInteraction(binding.interactions, interactionError)) problems.Add(at, interactionError);
        if (use) {
            if (binding.interactions.empty()) {
                use->sawPlain = true;
            } else {
                // Compares the text, not the parsed values, so "Hold(duration=1)" and
                // "Hold(duration=1.0)" count as different.
                if (use->sawInteraction && use->interactions != binding.interactions)
                    problems.Add(at, "the bindings of one action must share one interaction");
                use->sawInteraction = true;
                use->interactions = binding.interactions;
            }
        }
        if (binding.isComposite) {
            if (binding.path != "2DVector")
                problems.Add(at, "unsupported composite " + Quote(binding.path) + " (only \"2DVector\")");
            // The index of the entry added above, which later parts use to look up their owner's
            // action.
            composite = map.bindings.size() - 1;
            if (use) use->sawVector = true;
            continue;
        }
        std::string error;
        const auto path = ParseControlPath(binding.path, error);
        if (!path) {
            problems.Add(at, error);
            continue;
        }
        // The conditional picks one of the two flags and sets it: a button or axis marks sawFloat,
        // any other kind marks sawVector.
        if (use && path->modeled) (IsFloatControl(path->type) ? use->sawFloat : use->sawVector) = true;
        if (use && path->modeled) {
            const std::string& expected = map.actions[action->second].expectedControlType;
            // Without an expected type any control fits. "Button" and "Axis" are interchangeable
            // here, because both are read as a float.
            const bool fits = expected.empty() ||
                              (expected == "Vector2" && path->type == ControlType::Vector2) ||
                              ((expected == "Button" || expected == "Axis") && IsFloatControl(path->type));
            if (!fits)
                problems.Add(at, Quote(binding.path) + " is a " + ToString(path->type) +
                                     " control, but action " + Quote(binding.action) + " expects " +
                                     Quote(expected));
        }
    }

    // Runs after the whole list, because bindings of one action may lie anywhere in it and a
    // mixture shows only at the end.
    for (size_t i = 0; i < map.actions.size(); ++i) {
        InputActionDescription& action = map.actions[i];
        const ActionUse& use = uses[i];
        const std::string at = where + ": action " + Quote(action.name);
        if (use.sawInteraction && use.sawPlain)
            problems.Add(at, "the bindings of one action must share one interaction");
        if (use.sawInteraction && !action.interactions.empty() && action.interactions != use.interactions)
            problems.Add(at, "the action's interaction and its bindings' differ");
        // Lifts the bindings' interaction onto an action that has none, so the action's
        // description carries it. An action without text whose bindings all say "Hold" ends up
        // with "Hold".
        if (action.interactions.empty() && use.sawInteraction) action.interactions = use.interactions;
        if (action.expectedControlType.empty()) {
            if (use.sawFloat && use.sawVector)
                problems.Add(
                    at, "its bindings read both buttons and two-axis values; set \"expectedControlType\"");
            // With no expected type the bindings decide. An action with neither a composite nor a
            // modeled two-axis control is read as a float.
            action.readsVector2 = use.sawVector;
        } else {
            action.readsVector2 = action.expectedControlType == "Vector2";
        }
    }
}

// The id set is shared by the whole asset and takes the ids of maps, actions and bindings alike,
// so a binding may not reuse the id of an action in another map. Empty ids are left out.
void ReadMap(const Json& json, size_t index, InputActionAssetDescription& asset, Problems& problems,
             std::set<std::string>& ids) {
    ObjectReader reader(json, problems, "maps[" + std::to_string(index) + "]",
                        {"name", "id", "actions", "bindings"});
    InputActionMapDescription map;
    map.name = reader.String("name", true);
    map.id = reader.String("id");
    if (!reader.IsValid()) return;
    const std::string where = "map " + Quote(map.name);
    // FindAction splits "Map/Action" at the first slash, so a slash in a map name would make its
    // actions unreachable by full name.
    if (map.name.find('/') != std::string::npos) problems.Add(where, "a map name cannot hold '/'");
    // Ignores case because the lookup does: "Driving" and "driving" could not be told apart.
    for (const auto& other : asset.maps)
        if (EqualsIgnoreCase(other.name, map.name)) problems.Add(where, "two maps have this name");
    if (!map.id.empty() && !ids.insert(map.id).second)
        problems.Add(where, "id " + Quote(map.id) + " is used twice");

    if (const Json* actions = reader.Array("actions", kMaxActions)) {
        for (size_t i = 0; i < actions->size(); ++i) {
            ObjectReader a((*actions)[i], problems, where + ": actions[" + std::to_string(i) + "]",
                           {"name", "type", "id", "expectedControlType", "processors", "interactions",
                            "initialStateCheck"});
            InputActionDescription action;
            action.name = a.String("name", true);
            action.id = a.String("id");
            const std::string type = a.String("type", true);
            action.expectedControlType = a.String("expectedControlType");
            // Read only so that a non-empty value can be refused with a clear message.
            const std::string processors = a.String("processors");
            action.interactions = a.String("interactions");
            action.initialStateCheck = a.Bool("initialStateCheck");
            if (!a.IsValid()) continue;
            const std::string at = where + ": action " + Quote(action.name);
            // A missing or empty type was already reported by String, so only a wrong word is
            // reported here.
            if (const auto parsed = ParseActionType(type))
                action.type = *parsed;
            else if (!type.empty())
                problems.Add(at, "type " + Quote(type) + " is not Value, Button or PassThrough");
            if (!IsKnownControlType(action.expectedControlType))
                problems.Add(at, "unknown expected control type " + Quote(action.expectedControlType));
            if (!processors.empty())
                problems.Add(at, "processors are not supported (" + Quote(processors) + ")");
            std::string error;
            if (!ParseInteraction(action.interactions, error)) problems.Add(at, error);
            if (action.name.find('/') != std::string::npos)
                problems.Add(at, "an action name cannot hold '/'");
            for (const auto& other : map.actions)
                if (EqualsIgnoreCase(other.name, action.name))
                    problems.Add(at, "two actions of the map have this name");
            if (!action.id.empty() && !ids.insert(action.id).second)
                problems.Add(at, "id " + Quote(action.id) + " is used twice");
            // Kept even when it has problems, so bindings that name it do not set off a further
            // "no action" message.
            map.actions.push_back(std::move(action));
        }
    }
    // Must come after the actions, since ReadBindings looks up each binding's action among them.
    if (const Json* bindings = reader.Array("bindings", kMaxBindings)) {
        ReadBindings(*bindings, map, problems, where);
        for (const auto& binding : map.bindings)
            if (!binding.id.empty() && !ids.insert(binding.id).second)
                problems.Add(where, "binding id " + Quote(binding.id) + " is used twice");
    }
    asset.maps.push_back(std::move(map));
}

void ReadScheme(const Json& json, size_t index, InputActionAssetDescription& asset, Problems& problems) {
    ObjectReader reader(json, problems, "controlSchemes[" + std::to_string(index) + "]",
                        {"name", "bindingGroup", "devices"});
    InputControlScheme scheme;
    scheme.name = reader.String("name", true);
    scheme.bindingGroup = reader.String("bindingGroup");
    if (!reader.IsValid()) return;
    // A scheme without a group uses its own name: {"name": "Gamepad"} gets the binding group
    // "Gamepad".
    if (scheme.bindingGroup.empty()) scheme.bindingGroup = scheme.name;
    const std::string where = "control scheme " + Quote(scheme.name);
    for (const auto& other : asset.controlSchemes)
        if (EqualsIgnoreCase(other.name, scheme.name))
            problems.Add(where, "two control schemes have this name");
    if (const Json* devices = reader.Array("devices", kMaxDevices)) {
        for (size_t i = 0; i < devices->size(); ++i) {
            ObjectReader d((*devices)[i], problems, where + ": devices[" + std::to_string(i) + "]",
                           {"devicePath", "isOptional", "isOR"});
            InputControlScheme::DeviceRequirement requirement;
            requirement.devicePath = d.String("devicePath", true);
            requirement.isOptional = d.Bool("isOptional");
            requirement.isOR = d.Bool("isOR");
            if (!d.IsValid()) continue;
            // Refers into requirement, so it may be used only until requirement is moved into the
            // list below.
            const std::string& path = requirement.devicePath;
            // The minimum of 3 leaves at least one character between the brackets, so "<>" fails.
            // For "<Keyboard>", of 10 characters, substr(1, 8) gives "Keyboard" to look up.
            const bool bracketed = path.size() >= 3 && path.front() == '<' && path.back() == '>';
            if (!path.empty() &&
                (!bracketed || !FindLayout(std::string_view(path).substr(1, path.size() - 2))))
                problems.Add(d.Where(),
                             "device path " + Quote(path) + " is not a known layout such as \"<Keyboard>\"");
            scheme.devices.push_back(std::move(requirement));
        }
    }
    asset.controlSchemes.push_back(std::move(scheme));
}

}  // namespace

// Accepts "Hold" alone or with parameters, as in "Hold(duration=0.5,pressPoint=0.7)". Empty text
// is valid and gives an interaction without a hold; nullopt comes only with a message in error.
// Spaces are not trimmed, so " pressPoint" after a comma is an unknown parameter.
std::optional<InputInteraction> ParseInteraction(std::string_view text, std::string& error) {
    InputInteraction interaction;
    if (text.empty()) return interaction;
    const auto fail = [&](const std::string& why) -> std::optional<InputInteraction> {
        error = "interaction " + Quote(text) + ": " + why;
        return std::nullopt;
    };
    const size_t open = text.find('(');
    // When there is no parenthesis, open is npos and substr takes the whole text as the name.
    const std::string_view name = text.substr(0, open);
    if (name != "Hold") return fail("unsupported (the engine knows \"Hold\")");
    interaction.hold = true;
    // A bare "Hold" keeps the default duration and press point of InputInteraction.
    if (open == std::string_view::npos) return interaction;
    if (text.back() != ')') return fail("parameters end with ')'");
    // The check above ensures that a ')' follows the '(', so the length cannot wrap below zero.
    // "Hold(duration=0.5)" has 18 characters with '(' at 4, which leaves 18 - 4 - 2 = 12 for
    // "duration=0.5".
    std::string_view parameters = text.substr(open + 1, text.size() - open - 2);
    // Takes one item per turn and shortens the rest. "Hold()" never enters the loop, a comma at
    // the very end leaves nothing more to read, and a repeated parameter keeps its last value.
    while (!parameters.empty()) {
        const size_t comma = parameters.find(',');
        const std::string_view item = parameters.substr(0, comma);
        parameters = comma == std::string_view::npos ? std::string_view() : parameters.substr(comma + 1);
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos) return fail("a parameter reads name=value");
        const std::string_view key = item.substr(0, equals);
        float value = 0.0f;
        // The finite check has to come before the range checks, because NaN makes every comparison
        // false and would pass them.
        if (!ParseFloat(item.substr(equals + 1), value) || !std::isfinite(value))
            return fail("parameter " + std::string(key) + " needs a number");
        if (key == "duration") {
            if (value <= 0.0f || value > 3600.0f)
                return fail("duration must be above 0 and at most 3600 seconds");
            interaction.duration = value;
        } else if (key == "pressPoint") {
            if (value <= 0.0f || value > 1.0f) return fail("pressPoint must be above 0 and at most 1");
            interaction.pressPoint = value;
        } else {
            return fail("unknown parameter " + std::string(key));
        }
    }
    return interaction;
}

InputActionAssetDescription ReadInputActionAsset(const Json& document, const std::string& file) {
    Problems problems(file);
    InputActionAssetDescription asset;
    // The empty location leaves just the file name in front of problems found at the top level.
    ObjectReader reader(document, problems, "", {"name", "maps", "controlSchemes"});
    asset.name = reader.String("name", true);
    // Lives across all maps, which is what makes a repeated id in different maps show up.
    std::set<std::string> ids;
    if (const Json* maps = reader.Array("maps", kMaxMaps))
        for (size_t i = 0; i < maps->size(); ++i) ReadMap((*maps)[i], i, asset, problems, ids);
    if (const Json* schemes = reader.Array("controlSchemes", kMaxSchemes))
        for (size_t i = 0; i < schemes->size(); ++i) ReadScheme((*schemes)[i], i, asset, problems);
    // The one place where collected problems become an exception. It comes after maps and schemes
    // have both been read, so a single run reports the mistakes of both.
    if (!problems.Empty()) problems.Throw();
    return asset;
}

}  // namespace engine::input
