/*
 * Drives the touchscreen by hand and checks what comes out at three levels: the tracked touch
 * list, the on-screen controls that feed virtual devices, and the UI pointer that selects, clicks
 * and drags. Begin, move and end calls change the contacts, and a frame step then turns them into
 * phases, action values and UI events, so assertions follow a step. The UI tests share a fixture
 * whose canvas, event system and controls are wired to a second action asset. Several touches may
 * change within one step, which is how the order of handling is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "engine/core/Exceptions.h"
#include "engine/input/OnScreenControls.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::input::Key;
using engine::input::Touch;
using engine::input::TouchPhase;
using input_test::InputFixture;

TEST(Touches, EachFrameReportsThePhaseAndTheMovementSinceTheFrameBefore) {
    InputFixture f;
    // Tracking must be on before the list is read; while it is off, GetActiveTouches returns
    // nothing.
    f.input.EnableTouchTracking();
    auto& screen = f.input.GetTouchscreen();

    screen.BeginTouch(7, {100, 100});
    f.Step();
    const std::vector<Touch> touches = f.input.GetActiveTouches();
    ASSERT_EQ(touches.size(), 1u);
    const Touch touch = touches[0];  // a copy keeps reading the live contact
    EXPECT_EQ(touch.GetPhase(), TouchPhase::Began);
    EXPECT_EQ(touch.GetTouchId(), 7);
    EXPECT_EQ(touch.GetDelta(), Vector2(0, 0));

    // The frame's delta runs from the last position of the frame before, (100, 100), to the final
    // one, (130, 95), which gives (30, -5).
    screen.MoveTouch(7, {110, 100});
    screen.MoveTouch(7, {130, 95});
    f.Step();
    EXPECT_EQ(touch.GetPhase(), TouchPhase::Moved);
    EXPECT_EQ(touch.GetDelta(), Vector2(30, -5)) << "two moves in one frame add up";

    // No call was made since the last step, so the contact is still down but has zero delta.
    f.Step();
    EXPECT_EQ(touch.GetPhase(), TouchPhase::Stationary);
    EXPECT_EQ(touch.GetDelta(), Vector2(0, 0));

    // A lifted touch stays readable for one frame: it is valid and has the phase Ended, but is no
    // longer in progress. The step after that removes it.
    screen.EndTouch(7);
    f.Step();
    EXPECT_EQ(touch.GetPhase(), TouchPhase::Ended);
    EXPECT_TRUE(touch.IsValid());
    EXPECT_FALSE(touch.IsInProgress());
    EXPECT_EQ(touch.GetStartScreenPosition(), Vector2(100, 100));

    f.Step();
    EXPECT_TRUE(f.input.GetActiveTouches().empty());
    // The copy outlives its contact, and it must then answer None instead of repeating its last
    // phase.
    EXPECT_FALSE(touch.IsValid());
    EXPECT_EQ(touch.GetPhase(), TouchPhase::None);
}

TEST(Touches, TheListKeepsTheOrderTouchesBeganInAndIsEmptyWhileTrackingIsOff) {
    InputFixture f;
    auto& screen = f.input.GetTouchscreen();
    // The ids run downwards, so a list sorted by id would give 0, 1, 2 and fail the check at the
    // end.
    screen.BeginTouch(2, {10, 10});
    screen.BeginTouch(1, {20, 20});
    f.Step();
    // The two touches are down but not listed. They are not lost either: once tracking is enabled
    // they appear ahead of the newer touch 0.
    EXPECT_TRUE(f.input.GetActiveTouches().empty());
    f.input.EnableTouchTracking();
    screen.BeginTouch(0, {30, 30});
    f.Step();
    std::vector<int32_t> ids;
    for (const Touch& touch : f.input.GetActiveTouches()) ids.push_back(touch.GetTouchId());
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 1, 0}));
}

TEST(Touches, MisuseIsRefusedWhereItIsMade) {
    struct Misuse {
        const char* name;
        std::function<void(engine::input::Touchscreen&)> call;
    };
    // In the cases with several calls the earlier ones are valid setup, and the last one is the
    // misuse.
    const std::vector<Misuse> cases = {
        {"begin twice",
         [](auto& s) {
             s.BeginTouch(1, {0, 0}), s.BeginTouch(1, {5, 5});
         }},
        {"move a touch that is up",
         [](auto& s) {
             s.MoveTouch(1, {0, 0});
         }},
        {"end a touch that is up", [](auto& s) { s.EndTouch(1); }},
        {"end twice",
         [](auto& s) {
             s.BeginTouch(1, {0, 0}), s.EndTouch(1), s.EndTouch(1);
         }},
        {"a negative id",
         [](auto& s) {
             s.BeginTouch(-1, {0, 0});
         }},
        {"a position that is not a number",
         [](auto& s) {
             // NaN in one coordinate is enough for the refusal; the other one is an ordinary 0.
             s.BeginTouch(1, {std::nanf(""), 0});
         }},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps a touch left down by one case, such as id 1, from
        // changing the outcome of the next.
        InputFixture f;
        EXPECT_THROW(c.call(f.input.GetTouchscreen()), engine::Exception) << c.name;
    }
}

// Canvas with an on-screen button at (0,0) 100x100 driving "E" and a stick at (200,0) 100x100
// driving the left stick, and an action of each kind bound to them.
struct OnScreenFixture : InputFixture {
    // This asset is separate from the inherited one, which these tests leave disabled, so only the
    // two bindings here react to the controls.
    std::shared_ptr<engine::input::InputActionAsset> controls = engine::input::InputActionAsset::FromJson(
        t.app, engine::Json::parse(R"({"name": "Controls", "maps": [{"name": "Player",
            "actions": [{"name": "Interact", "type": "Button"}, {"name": "Move", "type": "Value", "expectedControlType": "Vector2"}],
            "bindings": [{"path": "<Keyboard>/e", "action": "Interact"}, {"path": "<Gamepad>/leftStick", "action": "Move"}]}]})"),
        "controls.json");
    engine::ui::EventSystem& events =
        GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    // Declared before the button and the stick because Add parents them to this canvas while the
    // members are still being initialised.
    GameObject& canvas = harness::ObjectBuilder("Canvas").With<engine::ui::Canvas>().Activate();
    engine::input::OnScreenButton& button =
        Add<engine::input::OnScreenButton>("Button", {0, 0, 100, 100}, "<Keyboard>/e");
    engine::input::OnScreenStick& stick =
        Add<engine::input::OnScreenStick>("Stick", {200, 0, 100, 100}, "<Gamepad>/leftStick");
    // Both references point into the controls asset, which the fixture holds for as long as they
    // are used.
    engine::input::InputAction& interact = *controls->FindAction("Interact");
    engine::input::InputAction& move = *controls->FindAction("Move");

    // Runs after the members are built, so the on-screen controls exist by the time the actions
    // are enabled.
    OnScreenFixture() { controls->Enable(); }

    // Builds a child of the canvas with an Image for its touch area and the control T on top. The
    // rect and the path are supplied ahead of Activate, which returns the new component.
    template <class T>
    T& Add(const char* name, engine::ui::Rect rect, const char* path) {
        return harness::ObjectBuilder(name, &canvas.GetTransform())
            .With<engine::ui::Image>([&](engine::ui::Image& image) { image.rect = rect; })
            .template With<T>([&](T& control) { control.controlPath = path; })
            .template Activate<T>();
    }
};

TEST(OnScreenControls, AButtonHeldByATouchDrivesItsKeyInTheSameFrame) {
    OnScreenFixture f;
    auto& screen = f.input.GetTouchscreen();
    // (50, 50) is the middle of the button's rect. One step has to carry the touch through the UI
    // to the virtual key and on to the action.
    screen.BeginTouch(0, {50, 50});
    f.Step();
    EXPECT_TRUE(f.interact.WasPressedThisFrame());
    EXPECT_TRUE(f.button.IsHeld());

    // The hardware key and the on-screen one are two devices: letting one go keeps it pressed.
    f.Keys().Press(Key::E);
    f.Step();
    screen.EndTouch(0);
    f.Step();
    EXPECT_TRUE(f.interact.IsPressed());
    f.Keys().Release(Key::E);
    f.Step();
    EXPECT_TRUE(f.interact.WasReleasedThisFrame());

    // A touch that begins elsewhere presses nothing, even when it slides onto the button.
    screen.BeginTouch(1, {150, 50});
    screen.MoveTouch(1, {50, 50});
    f.Step();
    EXPECT_FALSE(f.interact.IsPressed());
}

TEST(OnScreenControls, AControlHiddenWhileHeldLetsItsControlGo) {
    OnScreenFixture f;
    auto& screen = f.input.GetTouchscreen();
    screen.BeginTouch(0, {50, 50});
    screen.BeginTouch(1, {250, 50});
    // The drag from (250, 50) to (300, 50) is 50 units, half the width of the stick's rect, and so
    // gives full deflection to the right.
    screen.MoveTouch(1, {300, 50});
    f.Step();
    ASSERT_TRUE(f.interact.IsPressed());
    ASSERT_EQ(f.move.ReadValue<Vector2>(), Vector2(1.0f, 0.0f));

    // The two controls are taken away in different ways, one by deactivating its object and the
    // other by disabling the component. Neither touch has ended, so the release has to come from
    // the control itself.
    f.button.GetGameObject().SetActive(false);
    f.stick.SetEnabled(false);
    f.Step();
    EXPECT_FALSE(f.interact.IsPressed());
    EXPECT_EQ(f.move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));

    // Shown again under the same fingers, they stay up until touched anew.
    f.button.GetGameObject().SetActive(true);
    f.stick.SetEnabled(true);
    // Touch 1 is still down and now 30 units left of the centre. If the stick had picked it up
    // again, the value would be (-0.6, 0).
    screen.MoveTouch(1, {220, 50});
    f.Step();
    EXPECT_FALSE(f.interact.IsPressed());
    EXPECT_EQ(f.move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
}

TEST(OnScreenControls, AStickFollowsTheDragWithinItsRange) {
    OnScreenFixture f;
    auto& screen = f.input.GetTouchscreen();
    screen.BeginTouch(3, {250, 50});
    f.Step();
    // A touch on the centre has no offset yet, so merely holding the stick gives zero.
    EXPECT_EQ(f.move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
    // The offset from (250, 50) is (25, -20). Divided by the 50 units of full deflection it gives
    // (0.5, -0.4).
    screen.MoveTouch(3, {275, 30});
    f.Step();
    EXPECT_EQ(f.move.ReadValue<Vector2>(), Vector2(0.5f, -0.4f));
    // This is 200 units above the centre, four times the full range. The value is held to length
    // 1, and the touch keeps its grip outside the rect.
    screen.MoveTouch(3, {250, 250});
    f.Step();
    EXPECT_EQ(f.move.ReadValue<Vector2>(), Vector2(0.0f, 1.0f));
    screen.EndTouch(3);
    f.Step();
    // Lifting recentres the stick; the last drag position must not linger in the action.
    EXPECT_EQ(f.move.ReadValue<Vector2>(), Vector2(0.0f, 0.0f));
}

TEST(OnScreenControls, APathOfTheWrongKindIsLoggedAndDrivesNothing) {
    OnScreenFixture f;
    // The path names a two-axis stick, while a button drives a button control. The mismatch goes
    // to the error log with the object's name, and the touch that follows presses nothing.
    f.button.SetControlPath("<Gamepad>/leftStick");
    f.input.GetTouchscreen().BeginTouch(0, {50, 50});
    f.Step();
    EXPECT_FALSE(f.interact.IsPressed());
    EXPECT_TRUE(f.t.log->Contains(engine::LogLevel::Error, "OnScreenButton 'Button'"));
}

TEST(UiPointer, ATouchIsAPointerThatSelectsWhatItBeginsOnAndClicksWhatItLiftsOn) {
    OnScreenFixture f;
    int clicks = 0;
    auto& play = harness::ObjectBuilder("Play", &f.canvas.GetTransform())
                     .With<engine::ui::Image>([](engine::ui::Image& image) {
                         // Placed well above the two on-screen controls, so a touch here reaches
                         // only this button.
                         image.rect = {0, 500, 100, 100};
                     })
                     .With<engine::ui::Button>()
                     .Activate<engine::ui::Button>();
    auto click = play.OnClick.Connect([&] { ++clicks; });
    auto& screen = f.input.GetTouchscreen();

    screen.BeginTouch(4, {50, 550});
    f.Step();
    // The touch id serves as the pointer id. Selection already happens on the begin, before there
    // is any click.
    EXPECT_TRUE(f.events.IsPointerOverGameObject(4));
    EXPECT_EQ(f.events.GetSelectedGameObject(), &play.GetGameObject());
    screen.EndTouch(4);
    f.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.events.IsPointerOverGameObject(4)) << "a lifted touch points at nothing";

    // Slid off before lifting: no click. Begun on nothing: the selection is cleared.
    screen.BeginTouch(5, {50, 550});
    screen.MoveTouch(5, {500, 550});
    screen.EndTouch(5);
    // Touch 5 begins on Play and touch 6 on empty space in the same frame. Touches are handled in
    // order, so the later begin decides and leaves nothing selected.
    screen.BeginTouch(6, {1000, 1000});
    f.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.events.GetSelectedGameObject(), nullptr);
    EXPECT_FALSE(f.events.IsPointerOverGameObject(6));
}

TEST(UiPointer, AClickHandlerThatThrowsIsLoggedAndTheReadGoesOn) {
    OnScreenFixture f;
    auto& quit = harness::ObjectBuilder("Quit", &f.canvas.GetTransform())
                     .With<engine::ui::Image>([](engine::ui::Image& image) {
                         image.rect = {0, 500, 100, 100};
                     })
                     .With<engine::ui::Button>()
                     .Activate<engine::ui::Button>();
    auto failing = quit.OnClick.Connect([] { throw engine::InvalidOperationException("no scene to load"); });
    auto& screen = f.input.GetTouchscreen();
    // Touch 1 begins and ends before the step, so the click and its exception happen inside the
    // single read that must still get to touch 2 on the E button.
    screen.BeginTouch(1, {50, 550});
    screen.EndTouch(1);
    screen.BeginTouch(2, {50, 50});
    f.Step();
    EXPECT_TRUE(f.t.log->Contains(engine::LogLevel::Error, "no scene to load"));
    EXPECT_TRUE(f.interact.WasPressedThisFrame()) << "the touch after it was still read";
}

// A slider takes the value under the touch where it lands and follows it, clamped at its ends,
// until it lifts; a touch that began elsewhere does not drag it.
TEST(UiPointer, ASliderFollowsTheTouchThatBeganOnIt) {
    OnScreenFixture f;
    auto& slider = harness::ObjectBuilder("Sensitivity", &f.canvas.GetTransform())
                       .With<engine::ui::Image>([](engine::ui::Image& image) {
                           image.rect = {200, 400, 800, 60};
                       })
                       .With<engine::ui::Slider>([](engine::ui::Slider& s) {
                           // The range does not start at 0, so a position maps to minValue plus
                           // its fraction of 0.95.
                           s.minValue = 0.05f;
                           s.maxValue = 1.0f;
                           s.value = 0.25f;
                       })
                       .Activate<engine::ui::Slider>();
    std::vector<float> values;
    auto changed = slider.OnValueChanged.Connect([&](float value) { values.push_back(value); });
    auto& screen = f.input.GetTouchscreen();

    // (300 - 200) / 800 is 0.125, and 0.05 + 0.125 * 0.95 is 0.16875. The begin alone sets the
    // value, without a drag.
    screen.BeginTouch(0, {300, 430});
    f.Step();
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.16875f) << "an eighth of the way";
    // 378.9474 / 800 is about 0.47368, and times 0.95 plus 0.05 that is 0.5. Only x counts once
    // the slider is held.
    screen.MoveTouch(0, {578.9474f, 800});
    f.Step();
    EXPECT_EQ(slider.GetValue(), 0.5f) << "off the slider vertically it still follows";
    // Far beyond the right end at x = 1000, so the fraction stops at 1 and the value at maxValue.
    screen.MoveTouch(0, {5000, 430});
    f.Step();
    EXPECT_EQ(slider.GetValue(), 1.0f);
    screen.EndTouch(0);
    f.Step();
    // The landing, the drag and the clamped drag each report once; lifting the touch adds no
    // fourth report.
    ASSERT_EQ(values.size(), 3u) << "one change per move";
    EXPECT_FLOAT_EQ(values[0], 0.16875f);

    screen.BeginTouch(1, {100, 430});
    screen.MoveTouch(1, {300, 430});
    screen.EndTouch(1);
    slider.interactable = false;
    // x = 600 is halfway and would give 0.525, but a slider that is not interactable ignores the
    // touch and keeps 1.0.
    screen.BeginTouch(2, {600, 430});
    f.Step();
    EXPECT_EQ(slider.GetValue(), 1.0f);
}

}  // namespace
