#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using namespace engine::ui;

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float start;  // written to the field directly, as a scene file would
    float set;
    float expected;
    bool notifies;
    friend void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }
};

class SliderClamping : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderClamping, ClampsRoundsAndNotifiesOnlyWhenTheShownValueMoves) {
    const SliderCase& c = GetParam();
    harness::TestApp t;
    auto& slider = GameObject::Create("Slider").AddComponent<Slider>();
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.wholeNumbers = c.whole;
    slider.value = c.start;
    std::vector<float> seen;
    slider.OnValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    slider.SetValue(c.set);

    EXPECT_FLOAT_EQ(slider.GetValue(), c.expected);
    if (c.notifies) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FLOAT_EQ(seen[0], c.expected);
    } else {
        EXPECT_TRUE(seen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliderClamping,
    ::testing::Values(SliderCase{"AboveMaxClampsAndNotifies", 0, 1, false, 0.5f, 2.0f, 1.0f, true},
                      SliderCase{"AboveMaxWhenAlreadyAtMaxIsSilent", 0, 1, false, 1.0f, 5.0f, 1.0f, false},
                      SliderCase{"BelowMinWhenAtMinIsSilent", 0, 1, false, 0.0f, -1.0f, 0.0f, false},
                      SliderCase{"InRangeMoves", 0, 1, false, 0.0f, 0.25f, 0.25f, true},
                      SliderCase{"WholeRoundsDownToSameIsSilent", 0, 10, true, 3.0f, 3.4f, 3.0f, false},
                      SliderCase{"WholeRoundsUp", 0, 10, true, 3.0f, 3.6f, 4.0f, true},
                      SliderCase{"WholeRoundsHalfToEven", 0, 10, true, 3.0f, 2.5f, 2.0f, true},
                      // The stored 0 shows as 5, so setting 5 changes nothing visible.
                      SliderCase{"OutOfRangeFieldComparesClamped", 5, 10, false, 0.0f, 5.0f, 5.0f, false},
                      SliderCase{"ReversedRangeStillClamps", 10, 0, false, 5.0f, 20.0f, 10.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slider, WithoutNotifyClampsSilentlyAndRangeChangesReclamp) {
    harness::TestApp t;
    auto& slider = GameObject::Create("Slider").AddComponent<Slider>();
    slider.maxValue = 10.0f;
    int raised = 0;
    float last = -1.0f;
    slider.OnValueChanged.Subscribe([&](float v) {
        ++raised;
        last = v;
    });

    slider.SetValueWithoutNotify(42.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 10.0f);
    EXPECT_EQ(raised, 0);
    EXPECT_FLOAT_EQ(slider.GetNormalizedValue(), 1.0f);

    slider.SetMaxValue(4.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 4.0f);
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(last, 4.0f);

    slider.SetMaxValue(8.0f);  // the value stays inside
    EXPECT_EQ(raised, 1);

    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 4.0f);
    EXPECT_EQ(raised, 1);
}

TEST(Toggle, NotifiesOnlyRealChangesAndNeverWithoutNotify) {
    harness::TestApp t;
    auto& toggle = GameObject::Create("Toggle").AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.OnValueChanged.Subscribe([&](bool on) { seen.push_back(on); });

    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.GetIsOn());
    toggle.SetIsOn(false);  // already false after the silent set
    EXPECT_TRUE(toggle.Click());
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());

    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(toggle.GetIsOn());
}

// Three toggles of one group (the last on a hidden object) and one of no group.
struct ToggleGroupFixture {
    harness::TestApp t;
    GameObject& root = GameObject::Create("Qualities");
    ToggleGroup& group = root.AddComponent<ToggleGroup>();
    Toggle& low = Member("Low");
    Toggle& mid = Member("Mid");
    Toggle& high = Member("High");
    Toggle& loose = GameObject::Create("Loose").AddComponent<Toggle>();
    std::vector<std::string> seen;

    ToggleGroupFixture() {
        high.GetGameObject().SetActive(false);
        for (Toggle* toggle : {&low, &mid, &high, &loose})
            toggle->OnValueChanged.Subscribe([this, toggle](bool on) {
                seen.push_back(toggle->GetGameObject().GetName() + (on ? " on" : " off"));
            });
    }
    Toggle& Member(const char* name) {
        auto& toggle = GameObject::Create(name, &root.GetTransform()).AddComponent<Toggle>();
        toggle.group = group;
        return toggle;
    }
};

TEST(ToggleGroup, KeepsOneMemberOnAndTurnsTheOthersOffFirst) {
    ToggleGroupFixture f;
    f.loose.SetIsOn(true);
    f.high.SetIsOnWithoutNotify(true);  // filled while hidden, as a settings screen does
    f.low.SetIsOnWithoutNotify(true);
    EXPECT_FALSE(f.high.GetIsOn());
    EXPECT_TRUE(f.seen == std::vector<std::string>{"Loose on"});

    EXPECT_TRUE(f.mid.Click());
    EXPECT_EQ(f.seen, (std::vector<std::string>{"Loose on", "Low off", "Mid on"}));
    EXPECT_TRUE(f.loose.GetIsOn());  // other groups are left alone

    // The one that is on stays on when clicked, unless the group allows switching off.
    EXPECT_FALSE(f.mid.Click());
    EXPECT_TRUE(f.mid.GetIsOn());
    f.group.allowSwitchOff = true;
    EXPECT_TRUE(f.mid.Click());
    EXPECT_FALSE(f.low.GetIsOn() || f.mid.GetIsOn() || f.high.GetIsOn());
}

// Root (Canvas, CanvasGroup) / Panel (CanvasGroup) / Play (Button)
struct ButtonFixture {
    harness::TestApp t;
    GameObject& root = GameObject::Create("Root");
    Canvas& canvas = root.AddComponent<Canvas>();
    CanvasGroup& outer = root.AddComponent<CanvasGroup>();
    GameObject& panel = GameObject::Create("Panel", &root.GetTransform());
    CanvasGroup& inner = panel.AddComponent<CanvasGroup>();
    GameObject& object = GameObject::Create("Play", &panel.GetTransform());
    Button& button = object.AddComponent<Button>();
};

TEST(Button, ListenersRunInSubscriptionOrderOncePerClick) {
    ButtonFixture f;
    std::vector<int> order;
    f.button.OnClick.Subscribe([&] { order.push_back(1); });
    f.button.OnClick.Subscribe([&] { order.push_back(2); });
    f.button.OnClick.Subscribe([&] { order.push_back(3); });
    EXPECT_TRUE(f.button.Click());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

struct ClickCase {
    const char* name;
    std::function<void(ButtonFixture&)> setup;
    bool clicks;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonClickRules : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClickRules, ClickRaisesOnlyWhenThePlayerCouldPress) {
    ButtonFixture f;
    int clicks = 0;
    f.button.OnClick.Subscribe([&] { ++clicks; });
    GetParam().setup(f);
    EXPECT_EQ(f.button.Click(), GetParam().clicks);
    EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
    EXPECT_EQ(f.button.IsInteractable(), GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickRules,
    ::testing::Values(
        ClickCase{"Plain", [](ButtonFixture&) {}, true},
        ClickCase{"NotInteractable", [](ButtonFixture& f) { f.button.interactable = false; }, false},
        ClickCase{"ObjectInactive", [](ButtonFixture& f) { f.object.SetActive(false); }, false},
        ClickCase{"AncestorInactive", [](ButtonFixture& f) { f.panel.SetActive(false); }, false},
        ClickCase{"ComponentDisabled", [](ButtonFixture& f) { f.button.SetEnabled(false); }, false},
        ClickCase{"CanvasDisabled", [](ButtonFixture& f) { f.canvas.SetEnabled(false); }, false},
        ClickCase{"OuterGroupLocks", [](ButtonFixture& f) { f.outer.interactable = false; }, false},
        ClickCase{"DisabledGroupHasNoEffect",
                  [](ButtonFixture& f) {
                      f.outer.interactable = false;
                      f.outer.SetEnabled(false);
                  },
                  true},
        ClickCase{"InnerGroupIgnoringParentsUnlocks",
                  [](ButtonFixture& f) {
                      f.outer.interactable = false;
                      f.inner.ignoreParentGroups = true;
                  },
                  true},
        ClickCase{"InnerGroupIgnoringParentsStillLocksItself",
                  [](ButtonFixture& f) {
                      f.inner.ignoreParentGroups = true;
                      f.inner.interactable = false;
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    int32_t limit;
    std::string input;
    std::string expected;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class InputFieldLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(InputFieldLimit, CutsToTheLimitInCharactersNotBytes) {
    harness::TestApp t;
    auto& field = GameObject::Create("Name").AddComponent<InputField>();
    field.characterLimit = GetParam().limit;
    field.SetText(GetParam().input);
    EXPECT_EQ(field.GetText(), GetParam().expected);
    field.SetTextWithoutNotify(GetParam().input);
    EXPECT_EQ(field.GetText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldLimit,
    ::testing::Values(LimitCase{"NoLimit", 0, "hello", "hello"}, LimitCase{"Ascii", 3, "hello", "hel"},
                      LimitCase{"ShorterThanLimit", 5, "abc", "abc"},
                      LimitCase{"ExactlyAtLimit", 3, "abc", "abc"},
                      LimitCase{"TwoByteCharacter", 2, "h\xC3\xA9llo", "h\xC3\xA9"},
                      LimitCase{"ThreeByteCharacters", 1, "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputField, NotifiesChangesOnlyAndEndsEditOnceWhenFocusIsLost) {
    harness::TestApp t;
    auto& field = GameObject::Create("Name").AddComponent<InputField>();
    field.characterLimit = 4;
    std::vector<std::string> changed;
    std::vector<std::string> ended;
    field.OnValueChanged.Subscribe([&](const std::string& s) { changed.push_back(s); });
    field.OnEndEdit.Subscribe([&](const std::string& s) { ended.push_back(s); });

    field.SetText("abcd");
    field.SetText("abcdef");  // cut back to what it already is
    field.SetTextWithoutNotify("xy");
    field.SetCharacterLimit(1);  // shortening through the limit is a change
    EXPECT_EQ(changed, (std::vector<std::string>{"abcd", "x"}));

    field.DeactivateInputField();  // never focused
    EXPECT_TRUE(field.ActivateInputField());
    field.GetGameObject().SetActive(false);  // losing the object ends the edit
    field.DeactivateInputField();
    EXPECT_EQ(ended, (std::vector<std::string>{"x"}));

    field.GetGameObject().SetActive(true);
    field.interactable = false;
    EXPECT_FALSE(field.ActivateInputField());
}

}  // namespace
