/*
 * Pins the exact text that DumpVisibleUi returns by building small object trees and comparing
 * whole strings. Menu holds one canvas with controls, images and several hidden texts; the tests
 * dump it as built, then after changing component state. The expectations cover which items are
 * left out, how depth turns into indentation and how a control's text is folded into its line.
 * Since whole strings are compared, a changed space, number format or item order fails a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDump.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

// The result is the new component, not its object, so callers reach the object through
// GetGameObject() when they need to nest something under it.
template <class T>
T& Add(const char* name, GameObject& parent) {
    return GameObject::Create(name, &parent.GetTransform()).AddComponent<T>();
}

Text& AddText(const char* name, GameObject& parent, const char* text) {
    auto& t = Add<Text>(name, parent);
    t.text = text;
    return t;
}

// A small menu: title, a panel of controls, a health bar, and hidden parts.
struct Menu {
    // Members initialize in declaration order, so the application exists before any object is
    // created, and children join root in the order the dump is expected to list them.
    harness::TestApp t;
    GameObject& root = GameObject::Create("Menu");
    Canvas& canvas = root.AddComponent<Canvas>();
    Text& title = AddText("Title", root, "Salvage");
    GameObject& panel = GameObject::Create("Panel", &root.GetTransform());
    Button& play = Add<Button>("Play", panel);
    Button& quit = Add<Button>("Quit", panel);
    Toggle& music = Add<Toggle>("Music", panel);
    Slider& volume = Add<Slider>("Volume", panel);
    Image& health = Add<Image>("Health", root);
    Image& background = Add<Image>("Background", root);

    Menu() {
        AddText("Label", play.GetGameObject(), "Play");
        AddText("Label", quit.GetGameObject(), "Quit");
        quit.interactable = false;
        AddText("Label", music.GetGameObject(), "Music");
        music.isOn = true;
        volume.maxValue = 10;
        volume.value = 7.5f;
        health.fillAmount = 0.25f;
        // A completely filled image gets no line in the expected dump, while Health at 0.25 does.
        background.fillAmount = 1.0f;

        // Three ways of hiding a text follow: its own component disabled, an inactive parent, and
        // a parent group with alpha 0. If one of the rules broke, "never shown" would turn up in
        // the dump.
        AddText("Disabled", root, "never shown").SetEnabled(false);
        auto& hidden = GameObject::Create("Hidden", &root.GetTransform());
        AddText("Inside", hidden, "never shown");
        hidden.SetActive(false);
        auto& faded = GameObject::Create("Faded", &root.GetTransform());
        faded.AddComponent<CanvasGroup>().alpha = 0.0f;
        AddText("Inside", faded, "never shown");
    }
};

TEST(UiDump, ListsVisibleItemsInHierarchyOrderIndentedByDepth) {
    Menu m;
    // Menu and Panel have no line of their own, yet each adds a level: Title gets two spaces and
    // Play, one object deeper, gets four.
    EXPECT_EQ(DumpVisibleUi(),
              "  Text Title \"Salvage\"\n"
              "    Button Play \"Play\" interactable\n"
              "    Button Quit \"Quit\" not interactable\n"
              "    Toggle Music \"Music\" on\n"
              "    Slider Volume 7.5\n"
              "  Image Health fill 0.25\n");
}

TEST(UiDump, FollowsStateChangesAndHidesWhatTheCanvasOrGroupsHide) {
    Menu m;
    auto& group = m.panel.AddComponent<CanvasGroup>();
    // Play's own flag is left alone; the group above it is enough to make it "not interactable".
    group.interactable = false;
    // The slider's maximum is 10, so 100 is clamped and dumped as 10.
    m.volume.SetValue(100);
    m.health.SetEnabled(false);
    // Depth counts from the object passed in, so the same controls have two spaces here and four
    // in the full dump below.
    EXPECT_EQ(DumpVisibleUi(m.panel),
              "  Button Play \"Play\" not interactable\n"
              "  Button Quit \"Quit\" not interactable\n"
              "  Toggle Music \"Music\" on\n"
              "  Slider Volume 10\n");
    EXPECT_EQ(DumpVisibleUi(),
              "  Text Title \"Salvage\"\n"
              "    Button Play \"Play\" not interactable\n"
              "    Button Quit \"Quit\" not interactable\n"
              "    Toggle Music \"Music\" on\n"
              "    Slider Volume 10\n");

    m.canvas.SetEnabled(false);
    EXPECT_EQ(DumpVisibleUi(), "");
    // The canvas is above the panel, so a dump that starts at the panel still has to take its
    // ancestors into account.
    EXPECT_EQ(DumpVisibleUi(m.panel), "");
}

TEST(UiDump, ALabelOnTheControlsOwnObjectIsFoldedEvenWhenListedFirst) {
    harness::TestApp t;
    auto& go = GameObject::Create("Ok");
    // The text is added before the button on purpose of order: it must still become the button's
    // label and not a line of its own. The child text Note keeps its line, and no canvas is needed
    // for either to be listed.
    go.AddComponent<Text>().text = "OK";
    go.AddComponent<Button>();
    AddText("Note", go, "press to continue");
    EXPECT_EQ(DumpVisibleUi(), "Button Ok \"OK\" interactable\n  Text Note \"press to continue\"\n");
}

}  // namespace
