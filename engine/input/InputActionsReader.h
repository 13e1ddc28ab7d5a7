#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/input/InputRecords.h"

namespace engine::input {

// The one interaction the engine knows: "Hold" or "Hold(duration=0.4,pressPoint=0.5)". A held
// action starts at the press point and performs once it has been held for `duration` seconds.
struct InputInteraction {
    bool hold = false;
    float duration = 0.4f;
    float pressPoint = 0.5f;

    friend bool operator==(const InputInteraction&, const InputInteraction&) = default;
};

// "" is no interaction. On anything else returns nothing and says why in `error`.
std::optional<InputInteraction> ParseInteraction(std::string_view text, std::string& error);

struct InputActionDescription {
    std::string name;
    std::string id;
    InputActionType type = InputActionType::Value;
    // "", "Button", "Axis", "Vector2", "Vector3" or "Quaternion".
    std::string expectedControlType;
    std::string interactions;
    // Set (from the file or from its bindings): whether the action reads two axes.
    bool readsVector2 = false;
    bool initialStateCheck = false;
};

struct InputActionMapDescription {
    std::string name;
    std::string id;
    std::vector<InputActionDescription> actions;
    std::vector<InputBinding> bindings;
};

struct InputActionAssetDescription {
    std::string name;
    std::vector<InputActionMapDescription> maps;
    std::vector<InputControlScheme> controlSchemes;
};

// Decodes an input-actions file and checks everything that building it relies on: known keys
// only, names present and unique, every binding's action in its map, control paths readable,
// composites well formed, control kinds that fit their action, supported interactions only.
// Throws AssetException listing every problem found, each line starting with `file`.
InputActionAssetDescription ReadInputActionAsset(const Json& document, const std::string& file);

}  // namespace engine::input
