/*
 * Checks which event system is current, what it remembers as selected, and whether a pointer is
 * over UI, then walks the on-screen keyboard through its states. The pointer tests share a fixture
 * with one hittable image and one that ignores rays; they report a position to the event system
 * and then query it, so the answer reflects the scene at the time of the query. Each test creates
 * its own application first, because the static lookups answer for the application that is
 * current.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenKeyboard.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

TEST(EventSystem, CurrentIsTheFirstEnabledOnePerApplication) {
    harness::TestApp a;
    EXPECT_EQ(EventSystem::Current(), nullptr);
    auto& first = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& second = GameObject::Create("SceneEventSystem").AddComponent<EventSystem>();
    // Creating a second enabled system does not displace the first one.
    EXPECT_EQ(EventSystem::Current(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), &second);
    first.SetEnabled(true);  // re-enabling does not take over again
    EXPECT_EQ(EventSystem::Current(), &second);
    // An explicit call is what brings a re-enabled system back, since enabling it alone left
    // second in place.
    EventSystem::SetCurrent(first);
    EXPECT_EQ(EventSystem::Current(), &first);

    {
        // Constructing another application makes that one current, and it starts without an event
        // system even though the first application still has two.
        harness::TestApp b;
        EXPECT_EQ(EventSystem::Current(), nullptr);
    }
    // The inner application took over as current, so the first must be made current again before
    // the static lookup can answer for it.
    a.app.MakeCurrent();
    // Destroying the current system hands over to the remaining enabled one, just as disabling it
    // did above.
    engine::Object::DestroyImmediate(&first.GetGameObject());
    EXPECT_EQ(EventSystem::Current(), &second);
}

TEST(EventSystem, SelectionForgetsADestroyedObject) {
    harness::TestApp t;
    auto& system = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    auto& field = GameObject::Create("Field");
    system.SetSelectedGameObject(&field);
    EXPECT_EQ(system.GetSelectedGameObject(), &field);
    // DestroyImmediate takes effect within the call, so the selection must read as null right away
    // instead of pointing at a dead object.
    engine::Object::DestroyImmediate(&field);
    EXPECT_EQ(system.GetSelectedGameObject(), nullptr);
}

// Canvas / Panel (CanvasGroup) / Button (Image at 0,0 100x100)
//                              / Label (Image at 200,0 100x100, not a raycast target)
struct PointerFixture {
    // The application must stay the first member: the initializers below create objects in it, and
    // each one uses members declared before it.
    harness::TestApp t;
    EventSystem& system = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    GameObject& root = GameObject::Create("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    GameObject& panel = GameObject::Create("Panel", &root.GetTransform());
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    GameObject& buttonObject = GameObject::Create("Button", &panel.GetTransform());
    Image& button = Add(buttonObject, Rect{0, 0, 100, 100}, true);
    Image& label = Add(GameObject::Create("Label", &panel.GetTransform()), Rect{200, 0, 100, 100}, false);

    // Static, so it can run inside the member initializers before the fixture is complete, and so
    // tests can add images to objects of their own.
    static Image& Add(GameObject& go, Rect rect, bool raycastTarget) {
        auto& image = go.AddComponent<Image>();
        image.rect = rect;
        image.raycastTarget = raycastTarget;
        return image;
    }
};

// One row of the table: setup alters a fresh fixture, the mouse is placed at point, and over is
// the expected answer. The name also becomes part of the test's name, so it has to be unique and
// made of characters that GoogleTest allows there.
struct PointerCase {
    const char* name;
    Vector2 point;
    std::function<void(PointerFixture&)> setup;
    bool over;
    // GoogleTest finds this overload by argument-dependent lookup and prints the name in place of
    // the object's raw bytes.
    friend void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }
};

class PointerOverUi : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerOverUi, AnswersFromActiveRaycastTargets) {
    PointerFixture f;
    GetParam().setup(f);
    f.system.SetPointerPosition(EventSystem::MousePointerId, GetParam().point);
    // Called without an argument, the query is about the mouse pointer, the same id that was
    // positioned above.
    EXPECT_EQ(f.system.IsPointerOverGameObject(), GetParam().over);
}

// Calling an empty std::function throws, so rows that change nothing still need a callable.
const auto NoSetup = [](PointerFixture&) {};

// Edges are half-open: x = 0 is inside the 0 to 100 image and x = 100 is outside. The point (250,
// 50) does lie within the label's rectangle, but the label is no raycast target. The rows with a
// setup all use (50, 50), which hits in an unchanged fixture, so their answer comes from the setup
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerOverUi,
    ::testing::Values(
        PointerCase{"Inside", {50, 50}, NoSetup, true}, PointerCase{"OnNearEdge", {0, 0}, NoSetup, true},
        PointerCase{"OnFarEdge", {100, 50}, NoSetup, false},
        PointerCase{"Outside", {150, 50}, NoSetup, false},
        PointerCase{"NotARaycastTarget", {250, 50}, NoSetup, false},
        PointerCase{"ObjectInactive", {50, 50}, [](auto& f) { f.buttonObject.SetActive(false); }, false},
        PointerCase{"ImageDisabled", {50, 50}, [](auto& f) { f.button.SetEnabled(false); }, false},
        PointerCase{"CanvasDisabled", {50, 50}, [](auto& f) { f.canvas.SetEnabled(false); }, false},
        PointerCase{"GroupLetsRaysThrough", {50, 50}, [](auto& f) { f.group.blocksRaycasts = false; }, false},
        // A faded-out panel that still blocks rays keeps the pointer "over UI".
        PointerCase{"TransparentGroupStillBlocks", {50, 50}, [](auto& f) { f.group.alpha = 0; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointerOverUiPointers, EachPointerIsTrackedSeparatelyAndReleasedPointersAreOverNothing) {
    PointerFixture f;
    EXPECT_FALSE(f.system.IsPointerOverGameObject());  // never reported
    f.system.SetPointerPosition(EventSystem::MousePointerId, {500, 500});
    // Pointer 0 is on the button while the mouse is far from everything, so an answer that mixed
    // the two up would fail below. Pointer 1 is never reported and counts as over nothing.
    f.system.SetPointerPosition(0, {10, 10});
    EXPECT_FALSE(f.system.IsPointerOverGameObject());
    EXPECT_TRUE(f.system.IsPointerOverGameObject(0));
    EXPECT_FALSE(f.system.IsPointerOverGameObject(1));

    // Positions outlive the event system that received them.
    engine::Object::DestroyImmediate(&f.system.GetGameObject());
    auto& replacement = GameObject::Create("EventSystem2").AddComponent<EventSystem>();
    EXPECT_TRUE(replacement.IsPointerOverGameObject(0));
    replacement.ReleasePointer(0);
    EXPECT_FALSE(replacement.IsPointerOverGameObject(0));
}

TEST(PointerOverUiPointers, TheHitIsTheTopmostByCanvasOrderThenHierarchy) {
    PointerFixture f;
    auto& overlay = GameObject::Create("Overlay");
    // Created later but with a negative order, so this canvas lies below the fixture's canvas.
    overlay.AddComponent<Canvas>().sortingOrder = -1;
    PointerFixture::Add(GameObject::Create("Behind", &overlay.GetTransform()), Rect{0, 0, 50, 50}, true);
    // Last child of the panel and overlapping the button at (10, 10), so within one canvas the
    // later sibling has to win.
    auto& later = GameObject::Create("Later", &f.panel.GetTransform());
    PointerFixture::Add(later, Rect{0, 0, 50, 50}, true);

    f.system.SetPointerPosition(EventSystem::MousePointerId, {10, 10});
    EXPECT_EQ(f.system.RaycastPointer(), &later);
    // Now -2 is below the overlay's -1, and canvas order outweighs hierarchy. The pointer is not
    // reported again; the next raycast picks up the new order by itself.
    f.canvas.sortingOrder = -2;
    EXPECT_EQ(f.system.RaycastPointer()->GetName(), "Behind");
}

TEST(OnScreenKeyboard, OpensEditsAndEndsAsThePlayerDecides) {
    harness::TestApp t;
    auto& keyboard = OnScreenKeyboard::Current();
    EXPECT_FALSE(keyboard.IsOpen());
    keyboard.SetText("ignored while closed");
    EXPECT_EQ(keyboard.GetText(), "");

    // The second argument limits the length: "Crewmate" has eight characters and is cut to the
    // first six, "Crewma".
    keyboard.Open("Crew", 6);
    EXPECT_TRUE(keyboard.IsOpen());
    EXPECT_EQ(keyboard.GetStatus(), OnScreenKeyboard::Status::Visible);
    keyboard.SetText("Crewmate");
    EXPECT_EQ(keyboard.GetText(), "Crewma");
    keyboard.Done();
    EXPECT_FALSE(keyboard.IsOpen());
    EXPECT_EQ(keyboard.GetStatus(), OnScreenKeyboard::Status::Done);
    keyboard.Cancel();  // too late: the edit is over
    EXPECT_EQ(keyboard.GetStatus(), OnScreenKeyboard::Status::Done);

    keyboard.Open("", 0);
    keyboard.Cancel();
    EXPECT_EQ(keyboard.GetStatus(), OnScreenKeyboard::Status::Canceled);
    keyboard.Open("", 0);
    // Closing from code, with neither Done nor Cancel, ends in a status of its own, so callers can
    // tell it from the player's decision.
    keyboard.Close();
    EXPECT_EQ(keyboard.GetStatus(), OnScreenKeyboard::Status::LostFocus);
    // Each Open counts once, however that edit ended.
    EXPECT_EQ(keyboard.OpenCount(), 3);
}

}  // namespace
