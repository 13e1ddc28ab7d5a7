/*
 * Checks that a button on the HUD is active only while its input action is enabled, and that
 * hiding it under a finger releases the key it holds. Tests build the buttons on the fixture's
 * canvas and switch the action maps on and off through InputMaster. Key presses and touches go in
 * through the fixture's input system and are read back after an app step, from the button's
 * object, the on-screen keyboard and the action.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/input/OnScreenButtonExtra.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::input::Key;
using game::OnScreenButtonExtra;

// Members are initialised in declaration order, so the harness has to stay first: input is looked
// up from its app.
struct HudFixture {
    harness::GameHarness h;
    engine::input::InputSystem& input = engine::input::InputSystem::Of(h.app);
    engine::GameObject& canvas = harness::ObjectBuilder("Hud").With<engine::ui::Canvas>().Activate();

    OnScreenButtonExtra& Button(const char* name, const char* action, const char* path,
                                engine::ui::Rect rect) {
        harness::ObjectBuilder builder(name, &canvas.GetTransform());
        builder.With<engine::ui::Image>([&](engine::ui::Image& image) { image.rect = rect; });
        builder.With<OnScreenButtonExtra>([&](OnScreenButtonExtra& button) {
            button.controlPath = path;
            button.action.asset = "InputActions";
            button.action.action = action;
        });
        builder.Activate();
        return *builder.Object().GetComponent<OnScreenButtonExtra>();
    }
};

TEST(OnScreenButtonExtra, ShowsOnlyWhileItsActionIsEnabled) {
    HudFixture f;
    // Made before the input actions exist: the action cannot be found yet, which counts as off.
    auto& interact = f.Button("Interact", "Player/Interact", "<Keyboard>/e", {1800, 100, 100, 100});
    EXPECT_FALSE(interact.GetGameObject().ActiveSelf());

    game::InputMaster master;
    auto& submit = f.Button("Submit", "UI/Submit", "<Keyboard>/enter", {100, 100, 100, 100});
    EXPECT_FALSE(submit.GetGameObject().ActiveSelf());

    // No step runs between switching the map and the check, so the button has to react to the
    // switch itself and not to the next frame.
    master.EnablePlayer();
    EXPECT_TRUE(interact.GetGameObject().ActiveSelf());
    EXPECT_FALSE(submit.GetGameObject().ActiveSelf()) << "another map's button stays as it was";

    // Pressing, holding and releasing the action's key is no reason to hide.
    f.input.GetKeyboard().Press(Key::E);
    f.h.app.Step();
    f.input.GetKeyboard().Release(Key::E);
    f.h.app.Step();
    EXPECT_TRUE(interact.IsShown());
    EXPECT_TRUE(interact.GetGameObject().ActiveSelf());

    master.DisablePlayer();
    EXPECT_FALSE(interact.GetGameObject().ActiveSelf());
    master.EnableUI();
    EXPECT_TRUE(submit.GetGameObject().ActiveSelf());
    master.InteractButton().Enable();  // the action alone is enough
    EXPECT_TRUE(interact.GetGameObject().ActiveSelf());
}

TEST(OnScreenButtonExtra, HiddenWhileHeldItLetsGoOfItsAction) {
    HudFixture f;
    engine::GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    game::InputMaster master;
    master.EnablePlayer();
    auto& interact = f.Button("Interact", "Player/Interact", "<Keyboard>/e", {1800, 100, 100, 100});
    auto& screen = f.input.GetTouchscreen();
    // The point is the middle of the button's rectangle, which starts at 1800, 100 and is 100 wide
    // and high.
    screen.BeginTouch(0, {1850, 150});
    f.h.app.Step();
    ASSERT_TRUE(master.InteractButton().IsPressed());

    master.DisablePlayer();  // death
    f.h.app.Step();
    auto& onScreenKeys =
        static_cast<engine::input::Keyboard&>(f.input.GetOnScreenDevice(engine::input::DeviceKind::Keyboard));
    EXPECT_FALSE(onScreenKeys.IsKeyDown(Key::E)) << "the hidden button let its key go";
    // The finger is still down from before the death. Taking it for a new press would make the
    // player interact at the moment of revival.
    master.EnablePlayer();  // revival, the finger never lifted
    f.h.app.Step();
    EXPECT_TRUE(interact.GetGameObject().ActiveSelf());
    EXPECT_FALSE(master.InteractButton().IsPressed());
    EXPECT_FALSE(master.InteractButton().WasPressedThisFrame());

    // A new touch on the same spot does press again, so the button was not left stuck by being
    // hidden.
    screen.EndTouch(0);
    screen.BeginTouch(1, {1850, 150});
    f.h.app.Step();
    EXPECT_TRUE(master.InteractButton().WasPressedThisFrame());
}

TEST(OnScreenButtonExtra, DestroyedItStopsListening) {
    HudFixture f;
    game::InputMaster master;
    auto& interact = f.Button("Interact", "Player/Interact", "<Keyboard>/e", {1800, 100, 100, 100});
    engine::Object::Destroy(&interact.GetGameObject());
    // This step lets the destruction take effect before the map is switched; a listener left
    // behind would then be called for a button that is gone.
    f.h.app.Step();
    master.EnablePlayer();
    master.DisablePlayer();
    f.h.app.Step();
    EXPECT_EQ(f.h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
