/*
 * Checks the input wrapper against simulated devices: enabling and disabling its actions, button
 * edges, the move direction, listeners, callback receivers and errors from a bad asset.
 * MasterFixture starts the root and resolves the shared InputMaster; a test then enables actions,
 * presses keys or tilts a stick, steps frames and reads the result. Actions start disabled, so a
 * test that skips the enabling would read nothing. The bad-asset test instead builds its own
 * InputMaster, because loading happens in the constructor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetException.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputSystem.h"
#include "game/characters/input/InputMaster.h"
#include "harness/GameHarness.h"
#include "harness/Journal.h"

namespace {

using engine::Vector2;
using engine::input::Key;
using game::InputMaster;

struct MasterFixture {
    harness::GameHarness h;
    // Refers into the app held by h, so h has to be declared before it.
    engine::input::InputSystem& input = engine::input::InputSystem::Of(h.app);
    std::shared_ptr<InputMaster> master;

    MasterFixture() {
        // The root is started before anything is resolved from it; master stays null until the
        // next line.
        h.StartRoot();
        master = h.Resolve<InputMaster>();
    }
    void Step(int frames = 1) { h.app.StepFrames(frames); }
};

TEST(InputMaster, IsOneRootSingletonWhoseActionsStayOffUntilEnabled) {
    MasterFixture f;
    // Resolving again must give the same pointer, so users share one set of enabled states.
    EXPECT_EQ(f.master, f.h.Resolve<InputMaster>());
    auto& actions = f.master->GetActions();
    for (const auto* action : actions) EXPECT_FALSE(action->IsEnabled()) << action->GetFullName();

    f.master->EnablePlayer();
    EXPECT_TRUE(actions.Player().IsEnabled());
    EXPECT_TRUE(f.master->IsLookEnabled());
    // The two maps are switched separately: enabling the player's leaves the UI actions off.
    // Enable and Disable further down act on both at once.
    EXPECT_FALSE(actions.UI().IsEnabled());
    f.master->DisableLook();
    EXPECT_FALSE(f.master->IsLookEnabled());
    EXPECT_TRUE(f.master->JumpButton().IsEnabled()) << "Look goes off alone";
    f.master->EnableUI();
    EXPECT_TRUE(actions.UI().Submit().IsEnabled());
    f.master->Disable();
    for (const auto* action : actions) EXPECT_FALSE(action->IsEnabled()) << action->GetFullName();
    f.master->Enable();
    for (const auto* action : actions) EXPECT_TRUE(action->IsEnabled()) << action->GetFullName();
    EXPECT_EQ(actions.MobileScheme().bindingGroup, "Mobile");
}

TEST(InputMaster, EachButtonIsDownAndUpInExactlyOneFrame) {
    struct ButtonCase {
        const char* name;
        // Takes the master as an argument, so the table can be written before the fixture exists.
        std::function<engine::input::InputAction&(InputMaster&)> button;
        Key key;
    };
    // The trailing auto& matters: without it the lambda would deduce a value type and return a
    // copy instead of the action itself.
    const std::vector<ButtonCase> cases = {{"Jump", [](InputMaster & m) -> auto& {return m.JumpButton();
}
, Key::Space
}  // namespace
, {"Crouch", [](InputMaster& m) -> auto& {return m.CrouchButton();
}
, Key::C
}
, {"Interact", [](InputMaster& m) -> auto& {return m.InteractButton();
}
, Key::E
}
, {"Sprint", [](InputMaster& m) -> auto& {return m.SprintButton();
}
, Key::LeftShift
}
, {"Scan", [](InputMaster& m) -> auto& {return m.ScanButton();
}
, Key::F
}
, {"Drop", [](InputMaster& m) -> auto& {return m.DropButton();
}
, Key::G
}
, {"Action", [](InputMaster& m) -> auto& {return m.ActionButton();
}
, Key::T
}
,
}
;
// One fixture serves all the buttons, so every case must end with its key released and one quiet
// frame behind it.
MasterFixture f;
f.master->EnablePlayer();
for (const auto& c : cases) {
    auto& button = c.button(*f.master);
    EXPECT_EQ(button.GetName(), c.name);
    std::vector<std::string> frames;
    // Turns the three queries into one word list per frame: "held" or "-" for the level, then
    // "down" or "up" for an edge. The frame of the press reads "held down", later ones just
    // "held".
    const auto record = [&] {
        frames.push_back(std::string(InputMaster::IsButtonPressed(button) ? "held" : "-") +
                         (InputMaster::IsButtonDown(button) ? " down" : "") +
                         (InputMaster::IsButtonUp(button) ? " up" : ""));
    };
    // The key is down for three steps. After the release, the first step shows "- up" and the
    // second "-", which proves that neither edge lasts longer than one frame.
    f.input.GetKeyboard().Press(c.key);
    for (int i = 0; i < 3; ++i) {
        f.Step();
        record();
    }
    f.input.GetKeyboard().Release(c.key);
    f.Step();
    record();
    f.Step();
    record();
    EXPECT_EQ(frames, (std::vector<std::string>{"held down", "held", "held", "- up", "-"})) << c.name;
}
}

TEST(InputMaster, MoveDirectionComesFromTheKeysOrTheLeftStick) {
    struct MoveCase {
        std::vector<Key> keys;
        Vector2 stick;
        Vector2 expected;
    };
    // W and A together would be (-1, 1), of length 1.41. Scaled to length 1, each part is the
    // square root of 0.5, about 0.707, so diagonals are no faster than straight moves.
    const float d = std::sqrt(0.5f);
    const std::vector<MoveCase> cases = {
        {{Key::W}, {0, 0}, {0, 1}}, {{Key::S}, {0, 0}, {0, -1}},         {{Key::A}, {0, 0}, {-1, 0}},
        {{Key::D}, {0, 0}, {1, 0}}, {{Key::W, Key::A}, {0, 0}, {-d, d}}, {{}, {0.25f, 0.5f}, {0.25f, 0.5f}},
    };
    // Keys are never released here, so each case needs its own fixture to start with none held.
    for (const auto& c : cases) {
        MasterFixture f;
        f.master->EnablePlayer();
        for (Key key : c.keys) f.input.GetKeyboard().Press(key);
        // Set even for the key cases, where it is centred and must not override the keys. The
        // stick case passes (0.25, 0.5) through unscaled, unlike the key diagonal.
        f.input.GetGamepad().SetStick(engine::input::GamepadStick::LeftStick, c.stick);
        f.Step();
        EXPECT_NEAR(f.master->MoveDirection().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(f.master->MoveDirection().y, c.expected.y, 1e-5f);
        f.master->DisablePlayer();
        EXPECT_EQ(f.master->MoveDirection(), Vector2(0, 0)) << "off, it reads nothing";
    }
}

// A listener that is a member function. Its object and method together identify the registration,
// so removal passes the same pair again; a lambda has no such identity and is removed by its
// token.
struct Feature {
    harness::Journal journal;
    void OnInteract(const engine::input::InputAction::CallbackContext&) { journal.Add("interact"); }
};

TEST(InputMaster, StartAndPerformListenersComeAndGo) {
    MasterFixture f;
    f.master->EnablePlayer();
    Feature feature;
    f.master->AddStartListener(f.master->InteractButton(), &feature, &Feature::OnInteract);
    int sprints = 0;
    const auto token =
        f.master->AddPerformListener(f.master->SprintButton(), [&](const auto&) { ++sprints; });
    auto& keys = f.input.GetKeyboard();

    keys.Press(Key::E);
    keys.Press(Key::LeftShift);
    // Interact is listened to at its start, so holding E for 30 frames still counts once.
    f.Step(30);  // the sprint's hold (0.4 s) performs once, however long it is held
    keys.Release(Key::E);
    keys.Release(Key::LeftShift);
    f.Step();
    EXPECT_EQ(feature.journal.Count("interact"), 1u);
    EXPECT_EQ(sprints, 1);

    f.master->RemoveStartListener(f.master->InteractButton(), &feature, &Feature::OnInteract);
    f.master->RemovePerformListener(f.master->SprintButton(), token);
    keys.Press(Key::E);
    keys.Press(Key::LeftShift);
    // The same presses as before with the listeners gone: both counts must stay at 1.
    f.Step(30);
    EXPECT_EQ(feature.journal.Count("interact"), 1u);
    EXPECT_EQ(sprints, 1);
}

// Writes each player callback to the journal as action and phase, for example "Jump Started", so a
// test can compare the exact sequence.
struct Receiver : game::InputActions::IPlayerActions {
    harness::Journal journal;
    void Add(const char* action, const game::InputActions::CallbackContext& context) {
        journal.Add(std::string(action) + " " + ToString(context.phase));
    }
    void OnMove(const game::InputActions::CallbackContext& c) override { Add("Move", c); }
    void OnLook(const game::InputActions::CallbackContext& c) override { Add("Look", c); }
    void OnJump(const game::InputActions::CallbackContext& c) override { Add("Jump", c); }
    void OnSprint(const game::InputActions::CallbackContext& c) override { Add("Sprint", c); }
    void OnCrouch(const game::InputActions::CallbackContext& c) override { Add("Crouch", c); }
    void OnInteract(const game::InputActions::CallbackContext& c) override { Add("Interact", c); }
    void OnAction(const game::InputActions::CallbackContext& c) override { Add("Action", c); }
    void OnScan(const game::InputActions::CallbackContext& c) override { Add("Scan", c); }
    void OnDrop(const game::InputActions::CallbackContext& c) override { Add("Drop", c); }
};

TEST(InputActions, CallbackReceiversAreAddedOnceAndReplacedOrRemovedWhole) {
    MasterFixture f;
    auto& actions = f.master->GetActions();
    actions.Player().Enable();
    Receiver first, second;
    actions.Player().AddCallbacks(&first);
    actions.Player().AddCallbacks(&first);  // already listed: ignored
    actions.Player().AddCallbacks(nullptr);
    auto& keys = f.input.GetKeyboard();
    // Press and release both happen before the single step, yet started, performed and canceled
    // are all delivered in it.
    const auto tap = [&](Key key) {
        keys.Press(key);
        keys.Release(key);
        f.Step();
    };
    tap(Key::Space);
    // Exactly three entries: a second registration of the same receiver would have doubled them,
    // and the null one adds nothing.
    EXPECT_EQ(first.journal, (std::vector<std::string>{"Jump Started", "Jump Performed", "Jump Canceled"}));

    // Replaces the whole list, so first hears nothing of the Drop tap that follows.
    actions.Player().SetCallbacks(&second);
    tap(Key::G);
    EXPECT_EQ(first.journal.Count("Drop Started"), 0u);
    EXPECT_EQ(second.journal, (std::vector<std::string>{"Drop Started", "Drop Performed", "Drop Canceled"}));

    actions.Player().RemoveCallbacks(&second);
    // Removing a receiver that is no longer listed has no effect.
    actions.Player().RemoveCallbacks(&second);
    tap(Key::T);
    EXPECT_EQ(second.journal.Count("Action Started"), 0u);
}

TEST(InputActions, ABadAssetFileFailsNamingWhatIsWrong) {
    // message is searched for as a part of the exception's text, so the error may say more around
    // it.
    struct BadAsset {
        const char* name;
        const char* text;
        const char* message;
    };
    // The cases fail at successive stages: parsing the text, resolving a binding to its action,
    // then looking up actions and maps by name. In the third, Move exists, so Look is the first
    // one reported missing.
    const std::vector<BadAsset> cases = {
        {"not JSON", "{", "input/InputActions.json: bad JSON"},
        {"a broken binding", R"({"name": "InputActions", "maps": [{"name": "Player", "actions": [],
            "bindings": [{"path": "<Keyboard>/e", "action": "Interact"}]}]})",
         "input/InputActions.json: map \"Player\": bindings[0]: no action \"Interact\""},
        {"an action missing", R"({"name": "InputActions", "maps": [{"name": "Player", "actions": [
            {"name": "Move", "type": "Value"}]}, {"name": "UI"}]})",
         "The input actions have no action \"Player/Look\""},
        {"a map missing", R"({"name": "InputActions", "maps": []})", "No action map \"Player\""},
    };
    for (const auto& c : cases) {
        harness::GameHarness h;
        // The bad text has to be in place before InputMaster is constructed, since that is when it
        // is read.
        h.assets.Write("input/InputActions", c.text);
        try {
            game::InputMaster master;
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": built";
        } catch (const engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
