#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "harness/TestApp.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::tween::Space;
using engine::tween::Tweener;
using engine::tween::TweenSystem;
namespace tw = engine::tween;

engine::ApplicationSettings QuarterSecondFrames() {
    engine::ApplicationSettings s;
    s.frameTime = 0.25f;
    s.fixedDeltaTime = 0.25f;
    s.maximumDeltaTime = 1.0f;
    return s;
}

// A coloured component that counts every write into a counter that outlives it, to show
// when a tween touches it (its memory is gone at the end of the frame it is destroyed in).
class Swatch : public engine::Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(const Color& c) {
        _color = c;
        if (_writes) ++*_writes;
    }
    Color _color{0.0f, 0.0f, 0.0f, 0.0f};
    int* _writes = nullptr;
};

// Stand-ins for a UI rectangle and a sound source: any component with these accessors.
class Marker : public engine::Component {
public:
    Vector2 GetAnchoredPosition() const { return _position; }
    void SetAnchoredPosition(const Vector2& p) { _position = p; }
    Vector2 _position{0.0f, 0.0f};
};

class Speaker : public engine::Component {
public:
    float GetVolume() const { return _volume; }
    void SetVolume(float v) { _volume = v; }
    float _volume = 1.0f;
};

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class TweenTargets : public ::testing::Test {
protected:
    TweenTargets() : t(QuarterSecondFrames()) { engine::SceneManager::Current().CreateScene("Test"); }

    Transform& Child(const Vector3& parentPosition) {
        GameObject& parent = GameObject::Create("Parent");
        parent.GetTransform().SetPosition(parentPosition);
        return GameObject::Create("Child", &parent.GetTransform()).GetTransform();
    }

    harness::TestApp t;
};

struct TransformCase {
    const char* name;
    std::function<Tweener<Vector3>(Transform&, const Vector3&)> make;
    std::function<Vector3(const Transform&)> read;
};

TEST_F(TweenTargets, TransformTweensMoveTheirOwnPropertyFromWhereItStandsOrFromAGivenStart) {
    const TransformCase cases[] = {
        {"world position", [](Transform& tr, const Vector3& to) { return tw::PositionTo(tr, to, 1.0f); },
         [](const Transform& tr) { return tr.GetPosition(); }},
        {"local position", [](Transform& tr, const Vector3& to) { return tw::LocalPositionTo(tr, to, 1.0f); },
         [](const Transform& tr) { return tr.GetLocalPosition(); }},
        {"local scale", [](Transform& tr, const Vector3& to) { return tw::LocalScaleTo(tr, to, 1.0f); },
         [](const Transform& tr) { return tr.GetLocalScale(); }},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A parent away from the origin tells world from local values apart.
        Transform& current = Child({10.0f, 0.0f, 0.0f});
        current.SetLocalScale({2.0f, 2.0f, 2.0f});
        const Vector3 start = c.read(current);
        c.make(current, start + Vector3{4.0f, 0.0f, -8.0f});

        Transform& given = Child({10.0f, 0.0f, 0.0f});
        c.make(given, {4.0f, 4.0f, 4.0f}).From({0.0f, 0.0f, 0.0f});

        t.app.StepFrames(2);
        ExpectNear(c.read(current), start + Vector3{2.0f, 0.0f, -4.0f});
        ExpectNear(c.read(given), {2.0f, 2.0f, 2.0f});
        t.app.StepFrames(2);
        ExpectNear(c.read(current), start + Vector3{4.0f, 0.0f, -8.0f});
        ExpectNear(c.read(given), {4.0f, 4.0f, 4.0f});
    }
}

TEST_F(TweenTargets, TheStartIsReadWhenTheFirstPassBeginsNotWhenTheTweenIsMade) {
    Transform& target = GameObject::Create("Target").GetTransform();
    tw::LocalPositionTo(target, {10.0f, 0.0f, 0.0f}, 1.0f).SetDelay(0.5f);
    t.app.Step();
    target.SetLocalPosition({6.0f, 0.0f, 0.0f});
    t.app.StepFrames(3);
    ExpectNear(target.GetLocalPosition(), {8.0f, 0.0f, 0.0f});
}

struct SwingCase {
    const char* name;
    Vector3 initial;
    Vector3 open;
    float openHalfway;
    float closeHalfway;
};

TEST_F(TweenTargets, LocalRotationFromTheCurrentAnglesTurnsTheShortWay) {
    // A door swinging 90 degrees either way and back: the angles read back from the
    // transform lie in [0, 360), yet neither swing may go round the long way.
    const SwingCase cases[] = {
        {"forward", {0.0f, 30.0f, 0.0f}, {0.0f, 120.0f, 0.0f}, 75.0f, 75.0f},
        {"reverse", {0.0f, 30.0f, 0.0f}, {0.0f, -60.0f, 0.0f}, 345.0f, 345.0f},
    };
    for (const SwingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& door = GameObject::Create("Door").GetTransform();
        door.SetLocalRotation(engine::quat::Euler(c.initial));
        tw::LocalRotationTo(door, c.open, 1.0f).SetEase(tw::Ease::OutQuart);
        t.app.StepFrames(4);
        EXPECT_LT(engine::quat::Angle(door.GetLocalRotation(), engine::quat::Euler(c.open)), 0.01f);

        tw::LocalRotationTo(door, c.initial, 1.0f);
        t.app.StepFrames(2);
        EXPECT_NEAR(engine::quat::EulerAngles(door.GetLocalRotation()).y, c.closeHalfway, 1e-2f);
        t.app.StepFrames(2);
        EXPECT_LT(engine::quat::Angle(door.GetLocalRotation(), engine::quat::Euler(c.initial)), 0.01f);
    }
}

TEST_F(TweenTargets, LocalRotationFromAGivenStartKeepsAFullTurn) {
    Transform& wheel = GameObject::Create("Wheel").GetTransform();
    tw::LocalRotationTo(wheel, {0.0f, 360.0f, 0.0f}, 1.0f).From({0.0f, 0.0f, 0.0f});
    t.app.StepFrames(2);
    EXPECT_NEAR(engine::quat::EulerAngles(wheel.GetLocalRotation()).y, 180.0f, 1e-2f);
}

TEST_F(TweenTargets, RotateByTurnsAboutItsOwnOrTheWorldsAxes) {
    const Quaternion base = engine::quat::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion pitch = engine::quat::Euler(90.0f, 0.0f, 0.0f);
    struct {
        Space space;
        Quaternion expected;
    } cases[] = {{Space::Self, base * pitch}, {Space::World, pitch * base}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.space));
        Transform& target = Child({0.0f, 0.0f, 0.0f});
        target.SetRotation(base);
        tw::RotateBy(target, {90.0f, 0.0f, 0.0f}, 1.0f, c.space);
        t.app.StepFrames(4);
        EXPECT_LT(engine::quat::Angle(target.GetRotation(), c.expected), 0.01f);
    }

    // A whole turn is half done halfway, not skipped as "no rotation".
    Transform& spinner = GameObject::Create("Spinner").GetTransform();
    tw::RotateBy(spinner, {0.0f, 360.0f, 0.0f}, 1.0f);
    t.app.StepFrames(2);
    EXPECT_NEAR(engine::quat::Angle(spinner.GetRotation(), engine::quat::Identity()), 180.0f, 0.01f);
    t.app.StepFrames(2);
    EXPECT_LT(engine::quat::Angle(spinner.GetRotation(), engine::quat::Identity()), 0.05f);
}

TEST_F(TweenTargets, ShakeStaysWithinItsIntensityAndEndsWhereItBegan) {
    Transform& target = GameObject::Create("Shaken").GetTransform();
    const Vector3 home{1.0f, 2.0f, 3.0f};
    const Vector3 intensity{0.5f, 0.0f, 2.0f};
    target.SetLocalPosition(home);
    tw::ShakeLocalPosition(target, intensity, 2.0f);
    bool moved = false;
    for (int frame = 0; frame < 7; ++frame) {
        t.app.Step();
        const Vector3 offset = target.GetLocalPosition() - home;
        EXPECT_LE(std::abs(offset.x), intensity.x);
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_LE(std::abs(offset.z), intensity.z);
        moved = moved || offset != Vector3{0.0f, 0.0f, 0.0f};
    }
    EXPECT_TRUE(moved);
    t.app.Step();
    EXPECT_EQ(target.GetLocalPosition(), home);
}

TEST_F(TweenTargets, UiAndSoundPropertiesGoThroughTheirComponentsAccessors) {
    GameObject& panel = GameObject::Create("Panel");
    auto& group = panel.AddComponent<engine::ui::CanvasGroup>();
    auto& image = panel.AddComponent<engine::ui::Image>();
    auto& text = panel.AddComponent<engine::ui::Text>();
    auto& marker = panel.AddComponent<Marker>();
    auto& speaker = panel.AddComponent<Speaker>();
    image.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    marker.SetAnchoredPosition({100.0f, -50.0f});

    tw::AlphaTo(group, 0.0f, 1.0f);
    tw::ColorTo(image, Color{0.0f, 0.5f, 1.0f, 0.0f}, 1.0f);
    tw::ColorTo(text, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f).From(Color{0.0f, 0.0f, 0.0f, 1.0f});
    tw::AnchoredPositionTo(marker, Vector2{0.0f, 50.0f}, 1.0f);
    tw::VolumeTo(speaker, 0.0f, 1.0f).SetIgnoreTimeScale(true);

    t.app.StepFrames(2);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 0.5f);
    EXPECT_EQ(image.GetColor(), (Color{0.5f, 0.75f, 1.0f, 0.5f}));
    EXPECT_EQ(text.GetColor(), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(marker.GetAnchoredPosition(), (Vector2{50.0f, 0.0f}));
    EXPECT_FLOAT_EQ(speaker.GetVolume(), 0.5f);
    t.app.StepFrames(2);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 0.0f);
    EXPECT_EQ(speaker.GetVolume(), 0.0f);
    EXPECT_EQ(TweenSystem::Of(t.app).ActiveCount(), 0);
}

TEST_F(TweenTargets, ATweenDiesWithItsTargetWithoutCompletingOrTouchingIt) {
    GameObject& object = GameObject::Create("Swatch");
    auto& swatch = object.AddComponent<Swatch>();
    int writes = 0;
    swatch._writes = &writes;
    bool completed = false;
    Tweener<Color> tween =
        tw::ColorTo(swatch, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f).SetOnComplete([&] { completed = true; });
    t.app.Step();
    engine::Object::Destroy(&object);
    t.app.Step();
    // It still counts as alive, and is tweened, until the end of the frame it is destroyed in.
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(tween.IsActive());
    t.app.StepFrames(4);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenSystem::Of(t.app).ActiveCount(), 0);
}

TEST_F(TweenTargets, ACallbackThatDestroysATargetAtOnceStopsItsTweensBeforeTheyTouchIt) {
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    auto& own = first.AddComponent<Swatch>();
    auto& other = second.AddComponent<Swatch>();
    int writes = 0;
    own._writes = &writes;
    other._writes = &writes;
    tw::ColorTo(own, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f).SetOnStart([&] {
        engine::Object::DestroyImmediate(&second);
        engine::Object::DestroyImmediate(&first);
    });
    tw::ColorTo(other, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    t.app.StepFrames(2);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(TweenSystem::Of(t.app).ActiveCount(), 0);
}

TEST_F(TweenTargets, ATweenOfAnAlreadyDestroyedTargetNeverRuns) {
    GameObject& object = GameObject::Create("Gone");
    auto& swatch = object.AddComponent<Swatch>();
    int writes = 0;
    swatch._writes = &writes;
    engine::Object::DestroyImmediate(&swatch);
    Tweener<Color> tween = tw::ColorTo(swatch, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    t.app.Step();
    EXPECT_EQ(writes, 0);
}

TEST_F(TweenTargets, KillAllStopsEveryTweenOfOneTargetOrLinkAndNoOther) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    auto& swatchA = a.AddComponent<Swatch>();
    auto& swatchB = b.AddComponent<Swatch>();
    int writesA = 0;
    swatchA._writes = &writesA;
    int completions = 0;
    auto count = [&] { ++completions; };
    tw::ColorTo(swatchA, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f).SetOnComplete(count);
    tw::LocalScaleTo(a.GetTransform(), {2.0f, 2.0f, 2.0f}, 1.0f).SetOnComplete(count);
    float progress = 0.0f;
    TweenSystem::Of(t.app)
        .Value(0.0f, 1.0f, 1.0f, [&](float v) { progress = v; })
        .SetLink(swatchA)
        .SetOnComplete(count);
    Tweener<Color> spared = tw::ColorTo(swatchB, Color{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f).SetOnComplete(count);
    t.app.Step();

    EXPECT_EQ(tw::KillAll(swatchA), 2);
    EXPECT_EQ(tw::KillAll(swatchA), 0);
    t.app.StepFrames(4);
    // The transform is a target of its own: only the colour and the linked value went.
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(spared.IsActive());
    EXPECT_EQ(progress, 0.25f);
    EXPECT_EQ(a.GetTransform().GetLocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(writesA, 1);
}

TEST_F(TweenTargets, AValueTweenLinkedToAComponentDiesWithIt) {
    GameObject& owner = GameObject::Create("Owner");
    auto& swatch = owner.AddComponent<Swatch>();
    int calls = 0;
    Tweener<float> tween =
        TweenSystem::Of(t.app).Value(0.0f, 1.0f, 1.0f, [&](float) { ++calls; }).SetLink(swatch);
    t.app.Step();
    engine::Object::Destroy(&swatch);
    t.app.StepFrames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTargets, ATargetsTweensRunInTheApplicationItLivesIn) {
    harness::TestApp other(QuarterSecondFrames());
    engine::SceneManager::Current().CreateScene("Other");
    Transform& remote = GameObject::Create("Remote").GetTransform();
    t.app.MakeCurrent();
    tw::LocalPositionTo(remote, {4.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(TweenSystem::Of(other.app).ActiveCount(), 1);
    t.app.StepFrames(4);
    EXPECT_EQ(remote.GetLocalPosition(), (Vector3{0.0f, 0.0f, 0.0f}));
    other.app.StepFrames(2);
    EXPECT_EQ(remote.GetLocalPosition(), (Vector3{2.0f, 0.0f, 0.0f}));
}

}  // namespace
