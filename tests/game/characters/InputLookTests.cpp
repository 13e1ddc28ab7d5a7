/*
 * Plays scripted touches frame by frame and checks the look delta: which finger is tracked, when
 * its movement counts, and what silences it. LookFixture::Frame changes the touchscreen, steps the
 * app so the input is read, then takes the delta. Finding a touch uses up one frame, so movement
 * counts from the frame after, and the scripts start with a frame that only places a finger.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/input/UIPropagateOverTouch.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::Vector2;

// The real input actions on a 2400-pixel-wide screen: the look half starts at x = 1200.
struct LookFixture {
    // Declared first because screen is looked up in its app, and destroyed last so that the app
    // outlives master.
    harness::GameHarness h;
    game::InputMaster master;
    engine::input::Touchscreen& screen = engine::input::InputSystem::Of(h.app).GetTouchscreen();

    // Look belongs to the player map, so enabling the map turns it on too.
    LookFixture() { master.EnablePlayer(); }

    // One frame: feed the touchscreen, read the input, then take the frame's look delta as the
    // player control does after the ticks.
    Vector2 Frame(const std::function<void(engine::input::Touchscreen&)>& input = {}) {
        // An empty function means a frame without new input; the tables write it as {}.
        if (input) input(screen);
        h.app.Step();
        return master.LookDelta();
    }
};

// frames[i] produces deltas[i]. The loop runs over frames and indexes deltas without a check, so
// both lists need the same length.
struct LookCase {
    const char* name;
    std::vector<std::function<void(engine::input::Touchscreen&)>> frames;
    std::vector<Vector2> deltas;
};

TEST(TouchLook, FollowsOneDragThatBeganOnTheRightHalf) {
    using S = engine::input::Touchscreen;
    const std::vector<LookCase> cases = {
        {"the frame a touch is found gives nothing, the next its movement",
         {[](S& s) {
              s.BeginTouch(1, {1500, 500});
          },
          [](S& s) {
              // From (1500, 500) to (1510, 495) gives (10, -5). The empty frame after it gives
              // zero, as the finger rests.
              s.MoveTouch(1, {1510, 495});
          },
          {}},
         {{0, 0}, {10, -5}, {0, 0}}},
        {"a touch that began on the middle line counts",
         {[](S& s) {
              // 1200 is exactly half of 2400, so the comparison includes the line itself.
              s.BeginTouch(1, {1200, 500});
          },
          [](S& s) {
              s.MoveTouch(1, {1190, 500});
          }},
         {{0, 0}, {-10, 0}}},
        {"one that began left of it never does, even dragged across",
         {[](S& s) {
              s.BeginTouch(1, {1199, 500});
          },
          [](S& s) {
              // Where the touch began decides, not where it is now: starting at 1199 rules it out
              // for good, even at 1600.
              s.MoveTouch(1, {1600, 500});
          },
          [](S& s) {
              s.MoveTouch(1, {1700, 500});
          }},
         {{0, 0}, {0, 0}, {0, 0}}},
        {"one that began on the right keeps turning when dragged to the left half",
         {[](S& s) {
              s.BeginTouch(1, {1300, 500});
          },
          [](S& s) {
              // 700 - 1300 = -600: once tracked, the finger may leave the right half and still
              // turn the view.
              s.MoveTouch(1, {700, 500});
          },
          [](S& s) {
              s.MoveTouch(1, {600, 520});
          }},
         {{0, 0}, {-600, 0}, {-100, 20}}},
        {"lifting gives nothing in that frame, and the next frame searches again",
         {[](S& s) {
              s.BeginTouch(1, {1500, 500});
          },
          [](S& s) {
              s.MoveTouch(1, {1520, 500});
          },
          [](S& s) {
              // The 20 pixels moved in the lifting frame are dropped, because the touch has
              // already ended when it is read.
              s.MoveTouch(1, {1540, 500}), s.EndTouch(1);
          },
          [](S& s) {
              // A new finger is only found in this frame, so its first movement, 2003 - 2000 = 3,
              // shows up in the next one.
              s.BeginTouch(2, {2000, 100});
          },
          [](S& s) {
              s.MoveTouch(2, {2003, 100});
          }},
         {{0, 0}, {20, 0}, {0, 0}, {0, 0}, {3, 0}}},
        {"of two fingers placed together the later one in the list is tracked",
         {[](S& s) {
              // Touch 5 is last in the list but began on the left half, so touch 3 is the last
              // that qualifies. The delta of 30 is its movement, not the 1 pixel of touch 4.
              s.BeginTouch(4, {1500, 500}), s.BeginTouch(3, {1800, 500}), s.BeginTouch(5, {100, 500});
          },
          [](S& s) {
              s.MoveTouch(4, {1501, 500}), s.MoveTouch(3, {1830, 500}), s.MoveTouch(5, {150, 500});
          }},
         {{0, 0}, {30, 0}}},
        {"a tap that began and ended in one frame is never tracked",
         {[](S& s) {
              // By the time the step reads it, the touch has ended, so there is nothing to follow.
              s.BeginTouch(1, {1500, 500}), s.EndTouch(1);
          },
          {}},
         {{0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so no finger or tracked touch carries over.
        LookFixture f;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Vector2 delta = f.Frame(c.frames[i]);
            EXPECT_EQ(delta, c.deltas[i]) << c.name << ", frame " << i;
        }
    }
}

TEST(TouchLook, DisablingLookDropsTheTrackedTouch) {
    LookFixture f;
    f.Frame([](auto& s) { s.BeginTouch(1, {1500, 500}); });
    ASSERT_EQ(f.Frame([](auto& s) { s.MoveTouch(1, {1510, 500}); }), Vector2(10, 0));

    f.master.DisableLook();
    EXPECT_FALSE(f.master.IsLookEnabled());
    EXPECT_EQ(f.Frame([](auto& s) { s.MoveTouch(1, {1520, 500}); }), Vector2(0, 0));
    // Back on, it searches anew: the finger still down qualifies again, from the next frame.
    f.master.EnableLook();
    EXPECT_EQ(f.Frame([](auto& s) { s.MoveTouch(1, {1530, 500}); }), Vector2(0, 0));
    // 1545 - 1530 = 15: movement is measured from the frame that found the finger again, not from
    // where it was when look went off.
    EXPECT_EQ(f.Frame([](auto& s) { s.MoveTouch(1, {1545, 500}); }), Vector2(15, 0));

    // The player map off at death takes the look action with it.
    f.master.DisablePlayer();
    EXPECT_EQ(f.Frame([](auto& s) { s.MoveTouch(1, {1560, 500}); }), Vector2(0, 0));
}

TEST(TouchLook, ATouchOnTheHudTurnsTheViewOnlyWhenTheSelectedObjectPropagates) {
    // button gives the element something the event system can select; propagates adds the marker.
    // The view turns only when the selected object has it.
    struct UiCase {
        const char* name;
        bool button;
        bool propagates;
        bool turns;
    };
    const std::vector<UiCase> cases = {
        {"a plain HUD image blocks (nothing selected)", false, false, false},
        {"a button without the marker blocks", true, false, false},
        {"a button with the marker lets the view turn", true, true, true},
    };
    for (const auto& c : cases) {
        LookFixture f;
        engine::GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        auto& canvas = harness::ObjectBuilder("Hud").With<engine::ui::Canvas>().Activate();
        harness::ObjectBuilder element("Element", &canvas.GetTransform());
        // The rectangle covers x 1400 to 1600 and y 400 to 600, so the touch at (1500, 500) hits
        // it while the later one at (2000, 900) misses.
        element.With<engine::ui::Image>([](engine::ui::Image& image) { image.rect = {1400, 400, 200, 200}; });
        if (c.button) element.With<engine::ui::Button>();
        if (c.propagates) element.With<game::UIPropagateOverTouch>();
        element.Activate();

        f.Frame([](auto& s) { s.BeginTouch(1, {1500, 500}); });
        const Vector2 delta = f.Frame([](auto& s) { s.MoveTouch(1, {1525, 500}); });
        EXPECT_EQ(delta, c.turns ? Vector2(25, 0) : Vector2(0, 0)) << c.name;
        // Beside the HUD element the same screen half turns the view in every case.
        f.Frame([](auto& s) { s.EndTouch(1); });
        f.Frame([](auto& s) { s.BeginTouch(2, {2000, 900}); });
        EXPECT_EQ(f.Frame([](auto& s) { s.MoveTouch(2, {2005, 900}); }), Vector2(5, 0)) << c.name;
    }
}

}  // namespace
