#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::input {

// Value: a continuous value (started when actuated, performed on each change, canceled back at
// rest); Button: a press (started, then performed at the press point, canceled on release);
// PassThrough: performed on every change of its value, without started or canceled.
enum class InputActionType : uint8_t { Value = 0, Button = 1, PassThrough = 2 };

enum class InputActionPhase : uint8_t { Disabled = 0, Waiting = 1, Started = 2, Performed = 3, Canceled = 4 };

// The kinds of the input system's global action-change notification; the values are fixed.
enum class InputActionChange : int32_t {
    ActionEnabled = 0,
    ActionDisabled = 1,
    ActionMapEnabled = 2,
    ActionMapDisabled = 3,
    ActionStarted = 4,
    ActionPerformed = 5,
    ActionCanceled = 6,
    BoundControlsAboutToChange = 7,
    BoundControlsChanged = 8,
};

const char* ToString(InputActionType type);
const char* ToString(InputActionPhase phase);
const char* ToString(InputActionChange change);

// One binding of a map, as the asset file lists it. A composite ("2DVector") is followed by
// its parts (isPartOfComposite, named "up", "down", "left", "right"). `groups` is a
// ';'-separated list of binding groups (control scheme names or plain labels).
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;

    // Whether the binding lists `group` among its groups (case-insensitive).
    bool HasGroup(std::string_view group) const;
    // A mask matches when every field it sets matches: name, id, path and action equal,
    // and one of its groups among the binding's.
    bool Matches(const InputBinding& mask) const;
};

// A named set of devices and the binding group that goes with it.
struct InputControlScheme {
    struct DeviceRequirement {
        std::string devicePath;
        bool isOptional = false;
        bool isOR = false;
    };

    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> devices;
};

}  // namespace engine::input
