/*
 * Maps the names of layouts, keys and sticks to enum values and back, and parses control paths
 * into ControlPath values. The lookups scan small constant tables and ignore case.
 * ParseControlPath splits the text at slashes, settles the layout from the first segment, then
 * checks the remaining segments by the rules of that device. A result may be well formed yet
 * unmodeled, so a caller has to tell three outcomes apart: nothing with an error, a path with
 * modeled false, and a path that names a control.
 */
#include "engine/input/Controls.h"

#include <array>
#include <cctype>
#include <vector>

namespace engine::input {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The order must match the Key enum, since FindKey casts an index to a Key and KeyName indexes by
// one: "space" is entry 36, after 26 letters and 10 digits, as is Key::Space. A key added to the
// enum without a name here leaves a null entry, which the comparison in FindKey cannot take.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "a",         "b",         "c",          "d",        "e",         "f",       "g",        "h",
    "i",         "j",         "k",          "l",        "m",         "n",       "o",        "p",
    "q",         "r",         "s",          "t",        "u",         "v",       "w",        "x",
    "y",         "z",         "digit0",     "digit1",   "digit2",    "digit3",  "digit4",   "digit5",
    "digit6",    "digit7",    "digit8",     "digit9",   "space",     "enter",   "escape",   "tab",
    "backspace", "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt", "upArrow",
    "downArrow", "leftArrow", "rightArrow", "f1",       "f2",        "f3",      "f4",       "f5",
    "f6",        "f7",        "f8",         "f9",       "f10",       "f11",     "f12",
};

// In the order of GamepadStick, because indexes are cast to and from that enum.
constexpr std::array<const char*, static_cast<size_t>(GamepadStick::Count)> kStickNames = {
    "leftStick", "rightStick", "dpad"};

struct LayoutEntry {
    const char* name;
    DeviceKind kind;
};

constexpr LayoutEntry kLayouts[] = {
    {"Keyboard", DeviceKind::Keyboard},
    {"Gamepad", DeviceKind::Gamepad},
    {"Touchscreen", DeviceKind::Touchscreen},
    {"Mouse", DeviceKind::Mouse},
    {"Pen", DeviceKind::Pen},
    {"Joystick", DeviceKind::Joystick},
    {"XRController", DeviceKind::XRController},
};

// The parts are views into the given text, so they are valid only while it lives. Empty pieces are
// kept: "<Keyboard>//w" gives "<Keyboard>", "" and "w", which lets the parser reject the doubled
// slash. Even empty text yields one part.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        parts.push_back(
            text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// StickPart::Whole has no name here; a path selects it by leaving the part out.
std::optional<StickPart> FindStickPart(std::string_view name) {
    constexpr std::pair<const char*, StickPart> parts[] = {
        {"up", StickPart::Up},       {"down", StickPart::Down}, {"left", StickPart::Left},
        {"right", StickPart::Right}, {"x", StickPart::X},       {"y", StickPart::Y}};
    for (const auto& [text, part] : parts)
        if (EqualsIgnoreCase(name, text)) return part;
    return std::nullopt;
}

}  // namespace

const char* LayoutName(DeviceKind kind) {
    for (const auto& entry : kLayouts)
        if (entry.kind == kind) return entry.name;
    return "?";
}

std::optional<DeviceKind> FindLayout(std::string_view name) {
    for (const auto& entry : kLayouts)
        if (EqualsIgnoreCase(name, entry.name)) return entry.kind;
    return std::nullopt;
}

std::optional<Key> FindKey(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (EqualsIgnoreCase(name, kKeyNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

const char* KeyName(Key key) {
    const auto index = static_cast<size_t>(key);
    // The range check also covers Key::Count, which has no name.
    return index < kKeyNames.size() ? kKeyNames[index] : "?";
}

const char* StickName(GamepadStick stick) {
    const auto index = static_cast<size_t>(stick);
    return index < kStickNames.size() ? kStickNames[index] : "?";
}

const char* ToString(ControlType type) {
    switch (type) {
        case ControlType::Button:
            return "Button";
        case ControlType::Axis:
            return "Axis";
        case ControlType::Vector2:
            return "Vector2";
    }
    return "?";
}

// Writes to error only on failure, so a caller should look at it only when nothing is returned.
std::optional<ControlPath> ParseControlPath(std::string_view text, std::string& error) {
    ControlPath path;
    path.text = std::string(text);
    const auto fail = [&](const std::string& why) -> std::optional<ControlPath> {
        error = "control path \"" + std::string(text) + "\": " + why;
        return std::nullopt;
    };
    // Checked before splitting, as empty text would otherwise be reported as an empty segment.
    if (text.empty()) return fail("empty");
    const std::vector<std::string_view> segments = Split(text);
    for (const auto segment : segments)
        if (segment.empty()) return fail("empty segment");
    // From here on segments[1] exists, which the branches below rely on.
    if (segments.size() < 2) return fail("expected \"<Layout>/control\" or \"*/{Usage}\"");

    const std::string_view head = segments[0];
    if (head == "*") {
        const std::string_view usage = segments[1];
        if (segments.size() != 2 || usage.size() < 3 || usage.front() != '{' || usage.back() != '}')
            return fail("a path starting with \"*\" names a usage: \"*/{Usage}\"");
        // The device field still holds its Keyboard default, so modeled must be checked before the
        // other fields are used.
        return path;  // usages bind to nothing here
    }
    if (head.size() < 3 || head.front() != '<' || head.back() != '>')
        return fail("expected a layout in angle brackets, such as <Keyboard>");
    // Strips the brackets: "<Gamepad>" has 9 characters, and 7 are taken from index 1.
    const std::string_view layout = head.substr(1, head.size() - 2);
    const auto kind = FindLayout(layout);
    if (!kind) return fail("unknown layout <" + std::string(layout) + ">");
    path.device = *kind;

    switch (*kind) {
        case DeviceKind::Keyboard: {
            const auto key = FindKey(segments[1]);
            // A key has no parts, so "<Keyboard>/w/x" fails even though "w" is a key.
            if (!key || segments.size() != 2) return fail("no such key");
            path.modeled = true;
            path.type = ControlType::Button;
            path.key = *key;
            return path;
        }
        case DeviceKind::Gamepad: {
            std::optional<GamepadStick> stick;
            for (size_t i = 0; i < kStickNames.size(); ++i)
                if (EqualsIgnoreCase(segments[1], kStickNames[i])) stick = static_cast<GamepadStick>(i);
            if (!stick || segments.size() > 3) return fail("no such gamepad control");
            path.modeled = true;
            path.stick = *stick;
            path.type = ControlType::Vector2;
            // "<Gamepad>/leftStick" keeps Whole and reads a Vector2, while
            // "<Gamepad>/leftStick/up" has a third segment and reads an Axis.
            if (segments.size() == 3) {
                const auto part = FindStickPart(segments[2]);
                if (!part) return fail("no such part of " + std::string(StickName(*stick)));
                path.part = *part;
                path.type = ControlType::Axis;
            }
            return path;
        }
        case DeviceKind::Touchscreen: {
            // The control name is segment 1 in "<Touchscreen>/press" and segment 2 in
            // "<Touchscreen>/primaryTouch/press". Both forms give the same result, as the touch
            // selector is checked but not stored.
            size_t index = 1;
            if (segments.size() == 3) {
                if (segments[1] != "touch*" && !EqualsIgnoreCase(segments[1], "primaryTouch"))
                    return fail("only \"touch*\" and \"primaryTouch\" are touch controls");
                index = 2;
            } else if (segments.size() != 2) {
                return fail("no such touchscreen control");
            }
            if (EqualsIgnoreCase(segments[index], "position")) {
                path.touch = TouchControl::Position;
                path.type = ControlType::Vector2;
            } else if (EqualsIgnoreCase(segments[index], "press")) {
                path.touch = TouchControl::Press;
                path.type = ControlType::Button;
            } else {
                return fail("no such touchscreen control");
            }
            path.modeled = true;
            return path;
        }
        default:
            // The control name is not checked for these layouts: "<Mouse>/" followed by any
            // nonempty text parses, with the device set and modeled left false.
            return path;  // a layout that never has a device here
    }
}

}  // namespace engine::input
