/*
 * Checks that input action files and input scripts are read from JSON correctly, with the game's
 * own assets and with small broken texts. Tests of real files create a TestApp, point the current
 * AssetDatabase at the assets root and then load by address. The tables of broken texts skip the
 * database and hand parsed JSON straight to the reader. There a row passes when the AssetException
 * message contains the expected fragment, so the wording of the messages is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionsReader.h"
#include "engine/input/InputScript.h"
#include "harness/TestApp.h"

namespace {

using engine::Json;
using engine::input::ReadInputActionAsset;

// An ASSETS_DIR that is set but empty counts as unset. The fallback is a relative path, so it
// depends on the directory the tests are run from.
std::string AssetsRoot() {
    const char* dir = std::getenv("ASSETS_DIR");
    return dir && *dir ? dir : "assets";
}

// Returns the message of the failure, or a marker text that matches no expected fragment, so a bad
// file that is accepted fails its row. Only AssetException is caught; another exception ends the
// whole test.
std::string Problems(const std::string& text) {
    try {
        ReadInputActionAsset(Json::parse(text), "bad.json");
    } catch (const engine::AssetException& e) {
        return e.what();
    }
    return "(no problem found)";
}

// The names, their order and the counts are those of the game's file, so an edit to that file has
// to be followed here.
TEST(InputActionsFile, TheGamesFileHasItsMapsActionsBindingsAndScheme) {
    harness::TestApp t;
    auto& db = engine::AssetDatabase::Current();
    db.SetRoot(AssetsRoot());
    auto asset = engine::input::InputActionAsset::Load(t.app, "input/InputActions");
    EXPECT_EQ(asset->GetName(), "InputActions");

    std::vector<std::string> names;
    // Walking the asset yields the actions of all its maps, those of Player before those of UI.
    for (const auto* action : *asset) names.push_back(action->GetFullName());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Player/Move", "Player/Look", "Player/Jump", "Player/Sprint", "Player/Crouch",
                         "Player/Interact", "Player/Action", "Player/Scan", "Player/Drop", "UI/Navigate",
                         "UI/Submit", "UI/Cancel", "UI/Point", "UI/Click", "UI/ScrollWheel", "UI/MiddleClick",
                         "UI/RightClick", "UI/TrackedDevicePosition", "UI/TrackedDeviceOrientation"}));
    EXPECT_EQ(asset->GetActionMaps()[0]->GetBindings().size(), 13u);
    EXPECT_EQ(asset->GetActionMaps()[1]->GetBindings().size(), 38u);
    // An action without bindings is valid and still loads.
    EXPECT_TRUE(asset->FindAction("Player/Look")->GetBindings().empty());
    // The interaction is kept as the text written in the file.
    EXPECT_EQ(asset->FindAction("Player/Sprint")->GetBindings()[0]->interactions, "Hold");
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(asset->GetControlSchemes().size(), 1u);
    const auto& mobile = asset->GetControlSchemes()[0];
    EXPECT_EQ(mobile.name, "Mobile");
    ASSERT_EQ(mobile.devices.size(), 4u);
    for (const auto& device : mobile.devices)
        EXPECT_TRUE(device.isOptional && !device.isOR) << device.devicePath;
    // Loading alone enables nothing; a caller has to do that.
    EXPECT_FALSE(asset->IsEnabled());
}

TEST(InputActionsFile, EveryProblemOfABadFileIsNamed) {
    const std::string action = R"({"name": "Jump", "type": "Button"})";
    // Wraps bindings, and optionally actions, in a file with one map named "Player". Without the
    // second argument the map holds the Jump action above, so a row about bindings writes only
    // those, and a row about actions passes "" for the bindings.
    const auto file = [&](const std::string& bindings, const std::string& actions = "") {
        return R"({"name": "A", "maps": [{"name": "Player", "actions": [)" +
               (actions.empty() ? action : actions) + R"(], "bindings": [)" + bindings + "]}]}";
    };
    // Pairs a file's text with a fragment its message must contain. The Hold(duration=-1) row uses
    // R"x( as its opening because its text contains a parenthesis followed by a quote, which would
    // end a plain raw string early.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[]", "expected an object, got an array"},
        {R"({"maps": []})", "missing \"name\""},
        {R"({"name": "A", "mapz": []})", "unknown key \"mapz\""},
        {R"({"name": "A", "maps": {}})", "\"maps\" must be an array"},
        {file(R"({"path": "<Keyboard>/space", "action": "Fly"})"), "no action \"Fly\" in map \"Player\""},
        {file(R"({"path": "<Keyboard>/spacebar", "action": "Jump"})"),
         "control path \"<Keyboard>/spacebar\": no such key"},
        {file(R"({"path": "<Keybord>/space", "action": "Jump"})"), "unknown layout <Keybord>"},
        {file(R"({"path": "Keyboard/space", "action": "Jump"})"), "expected a layout in angle brackets"},
        {file(R"({"name": "up", "path": "<Keyboard>/w", "action": "Jump", "isPartOfComposite": true})"),
         "a composite part must follow its composite"},
        {file(R"({"path": "1DAxis", "action": "Jump", "isComposite": true})"),
         "unsupported composite \"1DAxis\""},
        {file(R"({"path": "2DVector", "action": "Jump", "isComposite": true},
                 {"name": "forward", "path": "<Keyboard>/w", "action": "Jump", "isPartOfComposite": true})"),
         "not \"forward\""},
        {file(R"({"path": "<Gamepad>/leftStick", "action": "Jump"})",
              R"({"name": "Jump", "type": "Button", "expectedControlType": "Button"})"),
         "is a Vector2 control, but action \"Jump\" expects \"Button\""},
        {file(
             R"({"path": "<Keyboard>/space", "action": "Jump"}, {"path": "<Gamepad>/leftStick", "action": "Jump"})"),
         "its bindings read both buttons and two-axis values"},
        {file(R"({"path": "<Keyboard>/space", "action": "Jump", "interactions": "Tap"})"),
         "interaction \"Tap\": unsupported"},
        {file(R"x({"path": "<Keyboard>/space", "action": "Jump", "interactions": "Hold(duration=-1)"})x"),
         "duration must be above 0"},
        {file(R"({"path": "<Keyboard>/space", "action": "Jump", "interactions": "Hold"},
                 {"path": "<Keyboard>/j", "action": "Jump"})"),
         "must share one interaction"},
        {file(R"({"path": "<Keyboard>/space", "action": "Jump", "processors": "invert"})"),
         "processors are not supported"},
        {file("", R"({"name": "Jump", "type": "Toggle"})"),
         "type \"Toggle\" is not Value, Button or PassThrough"},
        {file("", action + "," + action), "two actions of the map have this name"},
        {file("", R"({"name": "Jump/High", "type": "Button"})"), "an action name cannot hold '/'"},
        {R"({"name": "A", "maps": [{"name": "P", "id": "x"}, {"name": "Q", "id": "x"}]})",
         "id \"x\" is used twice"},
        {R"({"name": "A", "controlSchemes": [{"name": "M", "devices": [{"devicePath": "Keyboard"}]}]})",
         "device path \"Keyboard\" is not a known layout"},
    };
    // The checks do not stop the loop, so one run reports all rows that fail.
    for (const auto& [text, problem] : cases) {
        const std::string found = Problems(text);
        EXPECT_NE(found.find(problem), std::string::npos) << text << "\n  reported: " << found;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file's name.
        EXPECT_EQ(found.rfind("bad.json: ", 0), 0u) << found;
    }
}

TEST(InputActionsFile, AMissingOrBrokenFileFailsWithItsName) {
    harness::TestApp t;
    auto& db = engine::AssetDatabase::Current();
    db.SetRoot(AssetsRoot());
    try {
        engine::input::InputActionAsset::Load(t.app, "input/Missing");
        // Reached only when Load did not throw; without it a load that wrongly succeeds would pass
        // unnoticed.
        FAIL() << "loaded a missing file";
    } catch (const engine::AssetException& e) {
        // The address was given without an extension, and the message must show it with ".json"
        // added.
        EXPECT_NE(std::string(e.what()).find("input/Missing.json: no asset"), std::string::npos) << e.what();
    }
}

TEST(InputScriptFile, EveryScriptOfTheGameReads) {
    harness::TestApp t;
    engine::AssetDatabase::Current().SetRoot(AssetsRoot());
    size_t scripts = 0;
    // Looks at the folder itself and not at its subfolders. A missing folder makes the iterator
    // throw, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(AssetsRoot() + "/scripts")) {
        if (entry.path().extension() != ".json") continue;
        // Addresses are relative to the root and have no extension: a file walk.json becomes
        // "scripts/walk".
        const std::string address = "scripts/" + entry.path().stem().string();
        // The address is printed and the loop goes on, so all unreadable scripts show up in one
        // run.
        EXPECT_NO_THROW(engine::input::InputScript::Load(t.app, address)) << address;
        ++scripts;
    }
    // Without this check a folder with no scripts would pass, as the loop would have tested
    // nothing.
    EXPECT_GT(scripts, 0u);
}

// Some rows are wrong only in sequence: a key pressed twice, or a touch that moves before it
// began, needs the reader to follow what is down from step to step. Steps are numbered from 0, so
// with times 2 and then 1 the message names steps[1] and shows both times with three decimals.
TEST(InputScriptFile, EveryProblemOfABadScriptIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([])", "expected an object with \"steps\""},
        {R"({"steps": {}})", "expected a \"steps\" array"},
        {R"({"steps": [], "speed": 2})", "unknown key \"speed\""},
        {R"({"steps": [{"press": "<Keyboard>/w"}]})", "steps[0]: needs \"at\""},
        {R"({"steps": [{"at": -1, "press": "<Keyboard>/w"}]})", "\"at\" must be between 0"},
        {R"({"steps": [{"at": 2, "press": "<Keyboard>/w"}, {"at": 1, "release": "<Keyboard>/w"}]})",
         "steps[1]: \"at\" 1.000 comes before the previous step's 2.000"},
        {R"({"steps": [{"at": 0, "press": "<Keyboard>/w", "release": "<Keyboard>/w"}]})",
         "needs exactly one of"},
        {R"({"steps": [{"at": 0, "press": "<Keyboard>/ww"}]})", "no such key"},
        {R"({"steps": [{"at": 0, "press": "<Gamepad>/leftStick"}]})", "is not a key"},
        {R"({"steps": [{"at": 0, "press": "<Keyboard>/w"}, {"at": 1, "press": "<Keyboard>/w"}]})",
         "steps[1]: <Keyboard>/w is pressed while it is down"},
        {R"({"steps": [{"at": 0, "release": "<Keyboard>/w"}]})", "is released while it is up"},
        {R"({"steps": [{"at": 0, "stick": "<Gamepad>/leftStick", "value": [0, 2]}]})",
         "each between -1 and 1"},
        {R"({"steps": [{"at": 0, "stick": "<Gamepad>/leftStick/up", "value": [0, 1]}]})", "is not a stick"},
        {R"({"steps": [{"at": 0, "touch": "began", "id": 1}]})", "needs \"position\""},
        {R"({"steps": [{"at": 0, "touch": "moved", "id": 1, "position": [1, 1]}]})",
         "touch 1 moves while it is not down"},
        {R"({"steps": [{"at": 0, "touch": "began", "id": 1, "position": [1, 1]},
                        {"at": 0, "touch": "began", "id": 1, "position": [1, 1]}]})",
         "touch 1 begins while it is down"},
        {R"({"steps": [{"at": 0, "touch": "ended", "id": 2}]})", "touch 2 ends while it is not down"},
        {R"({"steps": [{"at": 0, "touch": "lifted", "id": 2}]})", "\"touch\" is \"began\""},
        {R"({"steps": [{"at": 0, "touch": "began", "id": -3, "position": [1, 1]}]})",
         "a whole number from 0"},
        {R"({"steps": [{"at": 0, "press": "<Keyboard>/w", "value": [0, 1]}]})", "unknown key \"value\""},
    };
    for (const auto& [text, problem] : cases) {
        // Reset for each row, so a text that is accepted cannot pass on the message of the row
        // before.
        std::string found = "(no problem found)";
        try {
            // Reads the parsed JSON directly, so this test needs neither a TestApp nor an assets
            // root.
            engine::input::InputScript::FromJson(Json::parse(text), "bad.json");
        } catch (const engine::AssetException& e) {
            found = e.what();
        }
        EXPECT_NE(found.find(problem), std::string::npos) << text << "\n  reported: " << found;
    }
}

}  // namespace
