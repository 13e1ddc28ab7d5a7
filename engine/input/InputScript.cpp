/*
 * Turns a JSON list of timed key, stick and touch steps into an InputScript, or throws one
 * exception carrying the problems found. FromJson goes through the steps in order, remembering the
 * last accepted time and which keys and touches are down, so each step is judged against those
 * before it. A wrong step is noted and reading goes on, while a document with no usable list of
 * steps ends the reading at once. Load fetches the document from the asset database and passes it
 * through the same checks.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <set>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/FieldContext.h"
#include "engine/math/Math.h"

namespace engine::input {

namespace {

constexpr size_t kMaxSteps = 100000;
constexpr size_t kMaxProblems = 64;
constexpr double kMaxTime = 1.0e6;
constexpr float kMaxCoordinate = 1.0e6f;

std::string Format(double value) { return FormatFloat(static_cast<float>(value), 3); }

// Collects messages so that one run can report many mistakes. The count goes on past the stored
// lines: with 70 problems, 64 are listed and a last line says "and 6 more problems".
class Problems {
public:
    explicit Problems(std::string file) : _file(std::move(file)) {}
    void Add(const std::string& where, const std::string& what) {
        ++_count;
        if (_lines.size() < kMaxProblems)
            _lines.push_back(_file + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    bool Empty() const { return _count == 0; }
    // Moves the stored lines into the exception, so the object is finished after this call. Being
    // [[noreturn]], it lets callers go on as if the failed check had passed.
    [[noreturn]] void Throw() {
        if (_count > _lines.size())
            _lines.push_back(_file + ": and " + std::to_string(_count - _lines.size()) + " more problems");
        throw AssetException(std::move(_lines));
    }

private:
    std::string _file;
    std::vector<std::string> _lines;
    size_t _count = 0;
};

// Accepts exactly two finite numbers, each within `limit` on its own, so (1, 1) passes with a
// limit of 1. The range is tested on the doubles, before narrowing to float, and `out` is left
// untouched on failure.
bool ReadVector(const Json& json, Vector2& out, float limit) {
    if (!json.is_array() || json.size() != 2 || !json[0].is_number() || !json[1].is_number()) return false;
    const double x = json[0].get<double>();
    const double y = json[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit) return false;
    out = Vector2{static_cast<float>(x), static_cast<float>(y)};
    return true;
}

}  // namespace

// `value` holds a deflection for sticks and a position for touches, which is why the two are
// formatted with different precision. Ended and canceled touches carry no position, so none is
// printed.
std::string InputScriptStep::Describe() const {
    switch (kind) {
        case Kind::Press:
            return "press " + control.text;
        case Kind::Release:
            return "release " + control.text;
        case Kind::Stick:
            return "stick " + control.text + " to (" + FormatFloat(value.x, 3) + ", " +
                   FormatFloat(value.y, 3) + ")";
        case Kind::TouchBegan:
            return "touch " + std::to_string(touchId) + " began at (" + FormatFloat(value.x, 1) + ", " +
                   FormatFloat(value.y, 1) + ")";
        case Kind::TouchMoved:
            return "touch " + std::to_string(touchId) + " moved to (" + FormatFloat(value.x, 1) + ", " +
                   FormatFloat(value.y, 1) + ")";
        case Kind::TouchEnded:
            return "touch " + std::to_string(touchId) + " ended";
        case Kind::TouchCanceled:
            return "touch " + std::to_string(touchId) + " canceled";
    }
    return "?";
}

InputScript InputScript::FromJson(const Json& document, const std::string& file) {
    Problems problems(file);
    InputScript script;
    if (!document.is_object()) {
        problems.Add("",
                     std::string("expected an object with \"steps\", got ") + assets::JsonTypeName(document));
        problems.Throw();
    }
    // Unknown keys are reported rather than ignored, so a misspelt "step" shows up by name next to
    // the missing "steps" message.
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "steps" && it.key() != "description")
            problems.Add("", "unknown key \"" + it.key() + "\"");
    if (const auto description = document.find("description");
        description != document.end() && !description->is_string())
        problems.Add("", "\"description\" must be a string");
    const auto list = document.find("steps");
    if (list == document.end() || !list->is_array()) {
        problems.Add("", "expected a \"steps\" array");
        problems.Throw();
    }
    // Checked before the loop so that an oversized list is turned down without reading its steps.
    if (list->size() > kMaxSteps) {
        problems.Add("", "has " + std::to_string(list->size()) + " steps, more than the limit of " +
                             std::to_string(kMaxSteps));
        problems.Throw();
    }

    // The state the script would have produced so far. Both sets start empty, so a script must
    // press a key before releasing it and begin a touch before moving or ending it. Nothing
    // requires them to be empty at the end.
    std::set<Key> keysDown;
    std::set<int32_t> touchesDown;
    double previous = 0.0;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& json = (*list)[i];
        const std::string where = "steps[" + std::to_string(i) + "]";
        if (!json.is_object()) {
            problems.Add(where, std::string("expected an object, got ") + assets::JsonTypeName(json));
            continue;
        }
        InputScriptStep step;
        bool ok = true;
        // Records the problem and marks this step as unusable without leaving it, so several
        // faults in one step can be reported together.
        const auto bad = [&](const std::string& what) {
            problems.Add(where, what);
            ok = false;
        };

        const auto at = json.find("at");
        if (at == json.end() || !at->is_number())
            bad("needs \"at\", the time in seconds");
        else {
            // Equal times are allowed, so several steps can happen at the same moment. `previous`
            // advances only on an accepted time: after 1 and 5, a step at 2 is reported and 5
            // stays the mark, so a following 3 is reported too. A time out of range never becomes
            // the mark.
            step.at = at->get<double>();
            if (!std::isfinite(step.at) || step.at < 0.0 || step.at > kMaxTime)
                bad("\"at\" must be between 0 and " + Format(kMaxTime) + " seconds");
            else if (step.at < previous)
                bad("\"at\" " + Format(step.at) + " comes before the previous step's " + Format(previous));
            else
                previous = step.at;
        }

        // Counts the kind keys present, so that a step with none and a step with two fail the same
        // test. Without a single kind there is no telling which other keys belong, so the rest of
        // the step is skipped.
        int kinds = 0;
        for (const char* kind : {"press", "release", "stick", "touch"}) kinds += json.contains(kind) ? 1 : 0;
        if (kinds != 1) {
            bad("needs exactly one of \"press\", \"release\", \"stick\" or \"touch\"");
            continue;
        }
        // Each branch adds the keys its kind may have, and whatever else the step contains is
        // reported at the end of the loop body.
        std::set<std::string> allowed = {"at"};
        if (json.contains("press") || json.contains("release")) {
            const bool press = json.contains("press");
            const Json& path = json[press ? "press" : "release"];
            allowed.insert(press ? "press" : "release");
            step.kind = press ? InputScriptStep::Kind::Press : InputScriptStep::Kind::Release;
            std::string error;
            // Parsing happens only for a string; otherwise `parsed` is empty and the first test
            // below gives the message, which keeps the empty `error` from being shown.
            const auto parsed =
                path.is_string() ? ParseControlPath(path.get<std::string>(), error) : std::nullopt;
            if (!path.is_string())
                bad("the control must be a string such as \"<Keyboard>/w\"");
            else if (!parsed)
                bad(error);
            else if (!parsed->modeled || parsed->device != DeviceKind::Keyboard)
                bad("\"" + parsed->text + "\" is not a key; press and release take \"<Keyboard>/...\"");
            else {
                step.control = *parsed;
                // Both sets of changes happen even if "at" was wrong, so a press with a bad time
                // still counts as down and its later release draws no second complaint. Keys are
                // compared by parsed key, not by the text of the path.
                if (press && !keysDown.insert(parsed->key).second)
                    bad(parsed->text + " is pressed while it is down");
                if (!press && keysDown.erase(parsed->key) == 0)
                    bad(parsed->text + " is released while it is up");
            }
        } else if (json.contains("stick")) {
            allowed.insert({"stick", "value"});
            step.kind = InputScriptStep::Kind::Stick;
            const Json& path = json["stick"];
            std::string error;
            const auto parsed =
                path.is_string() ? ParseControlPath(path.get<std::string>(), error) : std::nullopt;
            if (!path.is_string())
                bad("the stick must be a string such as \"<Gamepad>/leftStick\"");
            else if (!parsed)
                bad(error);
            else if (!parsed->modeled || parsed->device != DeviceKind::Gamepad ||
                     parsed->part != StickPart::Whole)
                bad("\"" + parsed->text +
                    "\" is not a stick; use \"<Gamepad>/leftStick\", \"rightStick\" or \"dpad\"");
            else
                step.control = *parsed;
            const auto value = json.find("value");
            if (value == json.end() || !ReadVector(*value, step.value, 1.0f))
                bad("a stick step needs \"value\": [x, y], each between -1 and 1");
        } else {
            allowed.insert({"touch", "id", "position"});
            const Json& phase = json["touch"];
            const std::string name = phase.is_string() ? phase.get<std::string>() : std::string();
            bool needsPosition = true;
            if (name == "began")
                step.kind = InputScriptStep::Kind::TouchBegan;
            else if (name == "moved")
                step.kind = InputScriptStep::Kind::TouchMoved;
            else if (name == "ended" || name == "canceled") {
                step.kind = name == "ended" ? InputScriptStep::Kind::TouchEnded
                                            : InputScriptStep::Kind::TouchCanceled;
                needsPosition = false;
                // With "position" taken out of the allowed keys, an ended or canceled touch that
                // has one is reported as having an unknown key.
                allowed.erase("position");
            } else {
                bad("\"touch\" is \"began\", \"moved\", \"ended\" or \"canceled\"");
                continue;
            }
            const auto id = json.find("id");
            if (id == json.end() || !id->is_number_integer() || id->get<int64_t>() < 0 ||
                id->get<int64_t>() > 1000) {
                bad("a touch step needs \"id\", a whole number from 0 to 1000");
                // Without a usable id the touch can't be followed through `touchesDown`, so the
                // step is left here.
                continue;
            }
            step.touchId = static_cast<int32_t>(id->get<int64_t>());
            if (needsPosition) {
                const auto position = json.find("position");
                if (position == json.end() || !ReadVector(*position, step.value, kMaxCoordinate))
                    bad("a touch that begins or moves needs \"position\": [x, y] in screen pixels");
            }
            const std::string touch = "touch " + std::to_string(step.touchId);
            // Begin adds the id, move only looks it up, and ended and canceled both remove it. An
            // id can therefore be used again once its touch is over: began 3, ended 3, began 3 is
            // valid.
            if (step.kind == InputScriptStep::Kind::TouchBegan) {
                if (!touchesDown.insert(step.touchId).second) bad(touch + " begins while it is down");
            } else if (step.kind == InputScriptStep::Kind::TouchMoved) {
                if (!touchesDown.count(step.touchId)) bad(touch + " moves while it is not down");
            } else if (touchesDown.erase(step.touchId) == 0) {
                bad(touch + " ends while it is not down");
            }
        }
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!allowed.count(it.key())) bad("unknown key \"" + it.key() + "\"");
        // Leaving out a bad step never yields a shortened script, since any recorded problem makes
        // the call throw after the loop.
        if (ok) script.steps.push_back(step);
    }
    if (!problems.Empty()) problems.Throw();
    return script;
}

// The ".json" ending is added only to the name used in messages; the database is asked for the
// plain address. FromJson doesn't set `address`, so it is filled in here.
InputScript InputScript::Load(Application& app, const std::string& address) {
    InputScript script = FromJson(app.Module<AssetDatabase>().ReadFile(address), address + ".json");
    script.address = address;
    return script;
}

}  // namespace engine::input
