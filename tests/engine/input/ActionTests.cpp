/*
 * Plays keyboard and gamepad input into input actions and checks the state they report and the
 * notifications they raise. A test builds an InputFixture, enables an action or its map, changes a
 * device, then calls Step and reads the result, so the order of enabling, changing and stepping
 * decides what is expected. Notifications are collected in a harness journal and mostly compared
 * as one ordered list, so an extra, missing or misplaced entry fails the test. The fixture,
 * journal and subscriptions are locals of a test or loop pass, and no state is carried over
 * between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Exceptions.h"
#include "engine/input/InputActionMap.h"
#include "harness/Journal.h"

namespace {

using engine::Vector2;
using engine::input::InputAction;
using engine::input::InputActionChange;
using engine::input::Key;
using input_test::InputFixture;

// What one frame does to the space key, and what the Jump action must report after it.
struct Frame {
    // Runs before the step, so its key changes belong to the frame whose flags are checked.
    std::function<void(engine::input::Keyboard&)> input;
    // The level after the frame, while down and up are edges within it. The three are independent:
    // a tap gives pressed false with both down and up true.
    bool pressed;
    bool down;
    bool up;
};

// The frames run in order on one fixture, so what a frame expects depends on those before it.
struct FrameCase {
    const char* name;
    std::vector<Frame> frames;
};

void Press(engine::input::Keyboard& k) { k.Press(Key::Space); }
void Release(engine::input::Keyboard& k) { k.Release(Key::Space); }
// Leaves the key up, so only the two edges show that it was touched.
void Tap(engine::input::Keyboard& k) {
    k.Press(Key::Space);
    k.Release(Key::Space);
}
// Expects the key to be held from an earlier frame; otherwise the release would have nothing to
// let go.
void Repress(engine::input::Keyboard& k) {
    k.Release(Key::Space);
    k.Press(Key::Space);
}
// Leaves the key as the last frame left it, which shows that an edge lasts one frame while a held
// state stays.
void Nothing(engine::input::Keyboard&) {}

TEST(Actions, PressedAndReleasedAreExactToTheFrameForTheActionAndItsKey) {
    const std::vector<FrameCase> cases = {
        {"held for three frames",
         {{Press, true, true, false},
          {Nothing, true, false, false},
          {Nothing, true, false, false},
          {Release, false, false, true},
          {Nothing, false, false, false}}},
        // Both edges of a tap between two frames land in the one frame that reads them.
        {"tapped within one frame", {{Tap, false, true, true}, {Nothing, false, false, false}}},
        {"released and pressed again within one frame",
         {{Press, true, true, false}, {Repress, true, true, true}, {Nothing, true, false, false}}},
        {"pressing a held key again is no new press",
         {{Press, true, true, false}, {Press, true, false, false}}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, since some cases end with the key still held and the next
        // must start with it up.
        InputFixture f;
        InputAction& jump = f.Action("Player/Jump");
        // Enabled before the first press, because Jump ignores a key that was already down when it
        // was enabled.
        jump.Enable();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            c.frames[i].input(f.Keys());
            f.Step();
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(i));
            EXPECT_EQ(jump.IsPressed(), c.frames[i].pressed);
            EXPECT_EQ(jump.WasPressedThisFrame(), c.frames[i].down);
            EXPECT_EQ(jump.WasReleasedThisFrame(), c.frames[i].up);
            // The key itself tells the same edges as the action bound to it.
            EXPECT_EQ(f.Keys().IsKeyDown(Key::Space), c.frames[i].pressed);
            EXPECT_EQ(f.Keys().WasPressedThisFrame(Key::Space), c.frames[i].down);
            EXPECT_EQ(f.Keys().WasReleasedThisFrame(Key::Space), c.frames[i].up);
        }
    }
}

// Records an action's notifications as "started", "performed", "canceled".
struct Notifications {
    // One journal takes all three kinds, so it also shows their order relative to each other.
    harness::Journal journal;
    // Declared after the journal and so destroyed before it: the recorders are connected to
    // something that still exists for as long as they are held.
    std::vector<engine::Subscription> subscriptions;

    // Records only from here on, so it must be built before the step whose notifications are
    // wanted.
    explicit Notifications(InputAction& action) {
        subscriptions.push_back(
            action.OnStarted.Connect(journal.Recorder<const InputAction::CallbackContext&>("started")));
        subscriptions.push_back(
            action.OnPerformed.Connect(journal.Recorder<const InputAction::CallbackContext&>("performed")));
        subscriptions.push_back(
            action.OnCanceled.Connect(journal.Recorder<const InputAction::CallbackContext&>("canceled")));
    }
};

TEST(Actions, AButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    InputFixture f;
    InputAction& jump = f.Action("Player/Jump");
    Notifications n(jump);
    f.Keys().Press(Key::Space);
    f.Step();
    EXPECT_TRUE(n.journal.Empty()) << "a disabled action raises nothing";
    // The key goes back up while the action is still disabled, so the press after Enable is a new
    // one.
    f.Keys().Release(Key::Space);
    f.Step();

    jump.Enable();
    f.Keys().Press(Key::Space);
    f.Step();
    EXPECT_EQ(n.journal, (std::vector<std::string>{"started", "performed"}));
    EXPECT_EQ(jump.GetPhase(), engine::input::InputActionPhase::Performed);
    // Five more held frames must add nothing: the list compared after the release holds a single
    // "performed".
    f.Step(5);
    f.Keys().Release(Key::Space);
    f.Step();
    EXPECT_EQ(n.journal, (std::vector<std::string>{"started", "performed", "canceled"}));
    EXPECT_EQ(jump.GetPhase(), engine::input::InputActionPhase::Waiting);
}

TEST(Actions, AHeldButtonPerformsOnlyAfterItsHoldTime) {
    struct HoldCase {
        const char* name;
        // Counts the frame that reads the press, so it must be at least 1.
        int heldFrames;
        std::vector<std::string> expected;
    };
    // 60 frames a second; the hold lasts 0.4 s, so 24 frames after the press.
    const std::vector<HoldCase> cases = {
        {"released early", 10, {"started", "canceled"}},
        {"held past the hold time", 30, {"started", "performed", "canceled"}},
    };
    for (const auto& c : cases) {
        InputFixture f;
        InputAction& crouch = f.Action("Player/Crouch");
        crouch.Enable();
        Notifications n(crouch);
        f.Keys().Press(Key::C);
        f.Step();
        EXPECT_TRUE(crouch.IsPressed()) << c.name << ": the pressed state does not wait for the hold";
        // The press already took one step. With heldFrames 10 this adds 9, which stays below the
        // 24 frames of the hold; with 30 it adds 29 and passes them.
        f.Step(c.heldFrames - 1);
        f.Keys().Release(Key::C);
        f.Step();
        EXPECT_EQ(n.journal, c.expected) << c.name;
    }
}

// The keys form one vector and the stick another, and the longer one wins: S gives length 1
// against 0.3 for the stick, so the result is (0, -1) and not a sum of both.
TEST(Actions, MoveFollowsTheMostActuatedBindingWithDiagonalsOfLengthOne) {
    struct MoveCase {
        const char* name;
        std::vector<Key> keys;
        Vector2 stick;
        Vector2 expected;
    };
    // About 0.7071, so that the squares of the two components add up to 1. The (3, 4) stick is
    // shortened likewise: its length is 5, giving (0.6, 0.8).
    const float diagonal = std::sqrt(0.5f);
    const std::vector<MoveCase> cases = {
        {"forward", {Key::W}, {0, 0}, {0, 1}},
        {"forward and right", {Key::W, Key::D}, {0, 0}, {diagonal, diagonal}},
        {"opposite keys cancel", {Key::A, Key::D}, {0, 0}, {0, 0}},
        {"a stick alone", {}, {0.3f, -0.4f}, {0.3f, -0.4f}},
        {"a full key push beats a light stick", {Key::S}, {0.3f, 0.0f}, {0, -1}},
        {"a stick longer than one is shortened", {}, {3.0f, 4.0f}, {0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        InputFixture f;
        InputAction& move = f.Action("Player/Move");
        move.Enable();
        for (Key key : c.keys) f.Keys().Press(key);
        f.input.GetGamepad().SetStick(engine::input::GamepadStick::LeftStick, c.stick);
        f.Step();
        const Vector2 value = move.ReadValue<Vector2>();
        // Scaling to length one rounds in float, so the components are compared with a small
        // tolerance.
        EXPECT_NEAR(value.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(value.y, c.expected.y, 1e-5f) << c.name;
    }
}

// The four steps give in turn "started" with "performed", nothing, "performed" alone, and
// "canceled" when the stick is back at zero.
TEST(Actions, AValueStartsOnceAndPerformsOnEveryChange) {
    InputFixture f;
    InputAction& move = f.Action("Player/Move");
    move.Enable();
    Notifications n(move);
    auto& pad = f.input.GetGamepad();
    pad.SetStick(engine::input::GamepadStick::LeftStick, {0.5f, 0.0f});
    f.Step();
    // The same value again is no change, so this step must not notify.
    pad.SetStick(engine::input::GamepadStick::LeftStick, {0.5f, 0.0f});
    f.Step();
    pad.SetStick(engine::input::GamepadStick::LeftStick, {0.0f, 0.7f});
    f.Step();
    pad.SetStick(engine::input::GamepadStick::LeftStick, {0.0f, 0.0f});
    f.Step();
    EXPECT_EQ(n.journal, (std::vector<std::string>{"started", "performed", "performed", "canceled"}));
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
}

TEST(Actions, AControlHeldWhileEnablingCountsOnlyWithAnInitialStateCheck) {
    InputFixture f;
    InputAction& jump = f.Action("Player/Jump");  // no initial state check
    InputAction& move = f.Action("Player/Move");  // initial state check
    f.Keys().Press(Key::Space);
    f.Keys().Press(Key::W);
    // This step reads both presses before either action is enabled, so what is left for the
    // actions is a held key and no fresh edge.
    f.Step();
    jump.Enable();
    move.Enable();
    f.Step();
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_FALSE(jump.WasPressedThisFrame());
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 1.0f));

    // Once let go, the key presses as usual.
    f.Keys().Release(Key::Space);
    // Jump never counted this press, so it reports no release either. The key must be seen up once
    // before the next press can count.
    f.Step();
    EXPECT_FALSE(jump.WasReleasedThisFrame());
    f.Keys().Press(Key::Space);
    f.Step();
    EXPECT_TRUE(jump.WasPressedThisFrame());
}

TEST(Actions, EnablingAndDisablingNotifyOncePerChange) {
    InputFixture f;
    harness::Journal journal;
    // Names the action when there is one and falls back to the map, which is how a change of a
    // whole map is written. The journal is captured by reference and declared first, so it
    // outlives the subscription.
    auto subscription = f.input.OnActionChange.Connect([&](InputActionChange change, InputAction* action,
                                                           engine::input::InputActionMap* map) {
        journal.Add(std::string(ToString(change)) + " " + (action ? action->GetFullName() : map->GetName()));
    });
    engine::input::InputActionMap& player = *f.asset->FindActionMap("Player");

    player.Enable();
    player.Enable();  // already on: nothing
    // Switching one action inside an enabled map reports that action alone; the map raises no
    // change of its own.
    f.Action("Player/Jump").Disable();
    f.Action("Player/Jump").Enable();
    f.Keys().Press(Key::Space);
    f.Step();
    player.Disable();  // cancels the held Jump first
    player.Disable();
    f.Keys().Release(Key::Space);
    f.Step();

    // Enabling the map is a single entry, with none for its actions. The cancel of the held Jump
    // stands before the entry of the disabled map.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "ActionMapEnabled Player",
                           "ActionDisabled Player/Jump",
                           "ActionEnabled Player/Jump",
                           "ActionStarted Player/Jump",
                           "ActionPerformed Player/Jump",
                           "ActionCanceled Player/Jump",
                           "ActionMapDisabled Player",
                       }));
    EXPECT_FALSE(f.Action("Player/Jump").IsPressed());
    EXPECT_FALSE(f.Action("Player/Jump").WasReleasedThisFrame()) << "a release while disabled is not seen";
}

// The map is disabled from inside the "started" notification. The cancel is raised there and the
// "performed" that normally follows a press is dropped, which leaves just "started" and
// "canceled".
TEST(Actions, AHandlerThatDisablesItsMapEndsTheNotificationsThere) {
    InputFixture f;
    InputAction& jump = f.Action("Player/Jump");
    jump.GetActionMap().Enable();
    Notifications n(jump);
    auto stop =
        jump.OnStarted.Connect([&](const InputAction::CallbackContext&) { jump.GetActionMap().Disable(); });
    f.Keys().Press(Key::Space);
    f.Step();
    EXPECT_EQ(n.journal, (std::vector<std::string>{"started", "canceled"}));
    EXPECT_FALSE(jump.IsEnabled());
    // Disabled and not Waiting, since the cancel came from switching off and not from a release.
    EXPECT_EQ(jump.GetPhase(), engine::input::InputActionPhase::Disabled);
}

TEST(Actions, TheBindingMaskAndTheDeviceListChooseWhatIsRead) {
    InputFixture f;
    InputAction& move = f.Action("Player/Move");
    move.Enable();
    harness::Journal journal;
    auto subscription = f.input.OnActionChange.Connect(
        [&](InputActionChange change, InputAction*, engine::input::InputActionMap* map) {
            journal.Add(std::string(ToString(change)) + " " + map->GetName());
        });
    auto& pad = f.input.GetGamepad();
    // Set once and never moved again, so each later change in the value comes from the mask or the
    // device list alone.
    pad.SetStick(engine::input::GamepadStick::LeftStick, {0.0f, 0.5f});

    engine::input::InputBinding mask;
    mask.groups = "Mobile";
    f.asset->SetBindingMask(mask);  // the stick binding has no group: it is left out
    f.Step();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
    f.asset->SetBindingMask(std::nullopt);
    // With only the keyboard listed, the stick is still tilted but no longer read.
    f.asset->SetDevices(std::vector<engine::input::InputDevice*>{&f.Keys()});
    f.Step();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
    // Clearing the list lifts the limit, and the tilt set at the start is read again as (0, 0.5).
    f.asset->SetDevices(std::nullopt);
    f.Step();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.0f, 0.5f));
    // The mask and the device list are each set and cleared, which makes four changes. Each one
    // notifies for both maps, also for UI, whose actions are not enabled here.
    EXPECT_EQ(journal.Count("BoundControlsAboutToChange Player"), 4u);
    EXPECT_EQ(journal.Count("BoundControlsChanged UI"), 4u);
}

// The kind is checked even though the actions are neither enabled nor stepped, and asking for the
// right kind then gives zero instead of throwing.
TEST(Actions, ReadingTheWrongKindOfValueThrows) {
    InputFixture f;
    EXPECT_THROW((void)f.Action("Player/Move").ReadValue<float>(), engine::InvalidOperationException);
    EXPECT_THROW((void)f.Action("Player/Jump").ReadValue<Vector2>(), engine::InvalidOperationException);
    EXPECT_EQ(f.Action("Player/Jump").ReadValue<float>(), 0.0f);
}

TEST(Actions, ADestroyedAssetReadsNothingAndCannotBeEnabled) {
    InputFixture f;
    InputAction& jump = f.Action("Player/Jump");
    jump.Enable();
    // Jump is enabled at this point, so the next check shows that destroying the asset switches
    // its actions off.
    f.asset->Destroy();
    EXPECT_FALSE(jump.IsEnabled());
    // Enabling after the destroy has no effect and does not throw.
    jump.Enable();
    f.Keys().Press(Key::Space);
    f.Step();
    EXPECT_FALSE(jump.IsEnabled());
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_TRUE(f.input.GetAssets().empty());
}

TEST(Actions, FindsActionsByPathNameOrId) {
    InputFixture f;
    // A bare name is searched without a map and regardless of case, while a path looks only in the
    // map it names, so "UI/Jump" finds nothing.
    EXPECT_EQ(f.asset->FindAction("Player/Jump"), f.asset->FindAction("jump"));
    EXPECT_EQ(f.asset->FindAction("UI/Jump"), nullptr);
    // The second argument turns a failed lookup from a null result into an exception.
    EXPECT_THROW(f.asset->FindAction("Player/Fly", true), engine::ArgumentException);
    InputAction* action = nullptr;
    engine::input::InputBinding mask;
    mask.path = "<Keyboard>/c";
    // Gives two answers: the binding's index as the result, and the action that owns it through
    // the second argument.
    EXPECT_EQ(f.asset->FindBinding(mask, action), 1);
    EXPECT_EQ(action, &f.Action("Player/Crouch"));
    EXPECT_EQ(f.asset->FindControlSchemeIndex("mobile"), 0);
    EXPECT_EQ(f.asset->GetControlSchemes()[0].bindingGroup, "Mobile");
}

}  // namespace
