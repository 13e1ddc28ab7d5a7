/*
 * Gives input tests an app, its input system and a parsed set of actions from one object. The
 * action text is parsed to JSON and turned into an asset tied to the fixture's own app. The asset
 * is not enabled here, so a test enables it, changes device state or starts a script, and then
 * steps frames before it reads an action. The helpers shorten lookups and frame stepping.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Json.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "harness/TestApp.h"

namespace input_test {

// A small asset of the kinds of action the game uses: a plain button, a held button, a
// two-axis value with a key composite and a stick, and a pass-through.
inline constexpr const char* kTestActions = R"({
  "name": "Test",
  "maps": [
    {"name": "Player", "actions": [
      {"name": "Jump", "type": "Button", "expectedControlType": "Button"},
      {"name": "Crouch", "type": "Button", "expectedControlType": "Button"},
      {"name": "Move", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "Point", "type": "PassThrough", "expectedControlType": "Vector2"}
    ], "bindings": [
      {"path": "<Keyboard>/space", "action": "Jump", "groups": "Mobile"},
      {"path": "<Keyboard>/c", "action": "Crouch", "interactions": "Hold", "groups": "Mobile"},
      {"name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true},
      {"name": "up", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true, "groups": "Mobile"},
      {"name": "down", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true, "groups": "Mobile"},
      {"name": "left", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true, "groups": "Mobile"},
      {"name": "right", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true, "groups": "Mobile"},
      {"path": "<Gamepad>/leftStick", "action": "Move"},
      {"path": "<Touchscreen>/touch*/position", "action": "Point"}
    ]},
    {"name": "UI", "actions": [{"name": "Submit", "type": "Button"}],
     "bindings": [{"path": "*/{Submit}", "action": "Submit"}]}
  ],
  "controlSchemes": [{"name": "Mobile", "devices": [{"devicePath": "<Keyboard>", "isOptional": true}]}]
})";

struct InputFixture {
    harness::TestApp t;
    // Members are initialised in declaration order, so the app must stay above this line: this
    // reference and the asset below are both built from t.app.
    engine::input::InputSystem& input = engine::input::InputSystem::Of(t.app);
    std::shared_ptr<engine::input::InputActionAsset> asset =
        engine::input::InputActionAsset::FromJson(t.app, engine::Json::parse(kTestActions), "test.json");

    // Takes a map and action name such as Player/Jump. The result is dereferenced at once, so the
    // path must name an action that kTestActions declares.
    engine::input::InputAction& Action(const std::string& path) { return *asset->FindAction(path, true); }
    engine::input::Keyboard& Keys() { return input.GetKeyboard(); }
    void Step(int frames = 1) { t.app.StepFrames(frames); }
};

}  // namespace input_test
