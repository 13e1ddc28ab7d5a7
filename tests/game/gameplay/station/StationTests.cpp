/*
 * Tests a station whose doors use up energy while closed and recharge while open, in two halves.
 * The first drives the feature by hand over a presenter that writes down each call, so the order
 * of what is shown can be compared with a list. The second builds a small scene with a real view
 * and presenter and measures where the doors stand as frames pass. In the first half the feature
 * moves only when the fixture ticks it after stepping the clock; in the second the application's
 * frames carry the slide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/gameplay/station/StationFeature.h"
#include "game/gameplay/station/StationPresenter.h"
#include "game/gameplay/station/StationView.h"
#include "harness/Journal.h"
#include "harness/TestApp.h"

namespace {

using engine::Vector3;

// Writes down what the feature shows, in order.
struct RecordingPresenter final : game::IStationPresenter {
    // Percents are written as plain numbers, so a full station reads "percents 100".
    void SetPercents(float value) override { journal.Add("percents " + engine::FormatFloat(value)); }
    void OpenDoors() override { journal.Add("open"); }
    void CloseDoors() override { journal.Add("close"); }
    harness::Journal journal;
};

// A headless application whose frames last `frameTime` scaled seconds, and the feature with
// the default tuning over a recording presenter; Frame() steps the clock and ticks once.
struct Station : harness::TestApp {
    // Binding the feature to the recording presenter already leaves an entry in the journal, so
    // tests that count entries clear it or expect that first line.
    explicit Station(double frameTime = 0.5)
        : harness::TestApp(Settings(frameTime)),
          presenter(std::make_shared<RecordingPresenter>()),
          feature(presenter, std::make_shared<game::StationFeatureData>()) {}

    static engine::ApplicationSettings Settings(double frameTime) {
        engine::ApplicationSettings settings;
        settings.frameTime = frameTime;
        // Leaves room for the long frames used here: 0.5 and 0.6 seconds both stay under the limit
        // and reach the feature uncut.
        settings.maximumDeltaTime = 1.0;
        return settings;
    }
    // Steps before ticking, so each tick uses the time of the frame just begun.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.Step();
            feature.Tick();
        }
    }
    // Closed with the given energy, the journal cleared.
    void ClosedAt(float energy) {
        feature.Close();
        feature.GetDoorState().SetEnergy(energy);
        presenter->journal.Clear();
    }
    game::DoorState& State() { return feature.GetDoorState(); }

    std::shared_ptr<RecordingPresenter> presenter;
    // Declared after presenter on purpose: members are initialised in this order, and the feature
    // is constructed from it.
    game::StationFeature feature;
};

TEST(StationFeature, ShowsTheFullEnergyAtStartAndAnOpenFullStationStaysQuiet) {
    Station s;
    EXPECT_EQ(s.presenter->journal, (std::vector<std::string>{"percents 100"}));
    EXPECT_FALSE(s.State().IsClosed());
    s.Frame(3);
    s.feature.Open();
    EXPECT_EQ(s.presenter->journal, (std::vector<std::string>{"percents 100"}))
        << "no energy event, no sound, no slide";
}

// The limit itself is not enough: 10 is refused and 10.5 closes. The first Close leaves exactly
// one entry, and the second adds none.
TEST(StationFeature, ClosesOnlyWithEnergyAboveTheMinimum) {
    struct Case {
        float energy;
        bool closes;
    };
    for (const Case& c : {Case{10.0f, false}, Case{9.0f, false}, Case{10.5f, true}, Case{100.0f, true}}) {
        SCOPED_TRACE(c.energy);
        Station s;
        s.State().SetEnergy(c.energy);
        // Setting the energy may itself be shown, so the journal is emptied to leave just what
        // closing does.
        s.presenter->journal.Clear();
        s.feature.Close();
        s.feature.Close();
        EXPECT_EQ(s.State().IsClosed(), c.closes);
        EXPECT_EQ(s.presenter->journal,
                  c.closes ? std::vector<std::string>{"close"} : std::vector<std::string>{})
            << "a second close while closed does nothing";
    }
}

// Closed doors use 10 units a second, so a frame of 0.6 s needs 6 while 5 are left. The energy
// stops at 0, and the same tick opens the doors. The next frame charges at 20 a second, giving 12.
TEST(StationFeature, ClosedDoorsRunDryAndOpenInThatTickOnce) {
    Station s(0.6);
    s.ClosedAt(5.0f);
    s.Frame();
    EXPECT_FLOAT_EQ(s.State().GetEnergy(), 0.0f);
    EXPECT_FALSE(s.State().IsClosed());
    EXPECT_EQ(s.presenter->journal, (std::vector<std::string>{"percents 0", "open"}));
    s.Frame();
    EXPECT_NEAR(s.State().GetEnergy(), 12.0f, 1e-4f) << "open doors charge at once";
    s.feature.Open();
    EXPECT_EQ(s.presenter->journal.Count("open"), 1u);
}

// At normal speed a frame of 0.5 s uses 5 units, so 100 lasts 20 frames, and it brings back 10, so
// charging takes 10. At half speed each frame counts for 0.25 s and both numbers double.
TEST(StationFeature, AFullChargeLastsTenScaledSecondsAndComesBackInFive) {
    struct Case {
        float timeScale;
        int closedFrames;  // frames of 0.5 s until the doors open by themselves
        int chargeFrames;  // then until the energy is full again
    };
    for (const Case& c : {Case{1.0f, 20, 10}, Case{0.5f, 40, 20}}) {
        SCOPED_TRACE(c.timeScale);
        Station s;
        engine::Time::SetTimeScale(c.timeScale);
        s.feature.Close();
        // Stops one frame short, so the check pins the exact frame in which the doors open and not
        // just a rough duration.
        s.Frame(c.closedFrames - 1);
        EXPECT_TRUE(s.State().IsClosed());
        s.Frame();
        EXPECT_FALSE(s.State().IsClosed());
        EXPECT_TRUE(s.State().IsMinEnergy());
        s.Frame(c.chargeFrames - 1);
        EXPECT_FALSE(s.State().IsMaxEnergy());
        s.Frame();
        EXPECT_TRUE(s.State().IsMaxEnergy());
        s.presenter->journal.Clear();
        s.Frame(2);
        EXPECT_TRUE(s.presenter->journal.Empty()) << "full again: nothing more to show";
    }
    Station paused;
    engine::Time::SetTimeScale(0.0f);
    paused.feature.Close();
    // Fifty frames would be 25 seconds at normal speed, well past the 10 that empty the station.
    paused.Frame(50);
    EXPECT_TRUE(paused.State().IsClosed()) << "no energy is used while the game stands still";
    EXPECT_FLOAT_EQ(paused.State().GetEnergy(), 100.0f);
}

// After Dispose the door state still obeys Close and still ticks; it is the link to the presenter
// that is cut. The journal is cleared after disposing, so anything found in it would have come
// later.
TEST(StationFeature, DisposeStopsShowingAndTheStateKeepsItsRules) {
    Station s;
    s.feature.Dispose();
    s.presenter->journal.Clear();
    s.feature.Close();
    s.Frame();
    EXPECT_TRUE(s.State().IsClosed());
    EXPECT_TRUE(s.presenter->journal.Empty());
}

// A station view over two doors whose parents face each other, a sound source and a text.
struct StationScene : harness::TestApp {
    // The root stays inactive while the view is given its doors and text, and is switched on
    // afterwards, so the view becomes active with its references set.
    StationScene() {
        engine::SceneManager::Current().CreateScene("Station");
        auto& root = engine::GameObject::Create("Station");
        root.SetActive(false);
        auto& leftFrame = engine::GameObject::Create("LeftFrame", &root.GetTransform());
        left = &engine::GameObject::Create("LeftDoor", &leftFrame.GetTransform()).GetTransform();
        left->SetLocalPosition({-1.35f, 0, 0});
        auto& rightFrame = engine::GameObject::Create("RightFrame", &root.GetTransform());
        // Turned half round about the vertical axis, so the same local movement carries the right
        // door the opposite way in the world.
        rightFrame.GetTransform().SetLocalRotation(engine::quat::Euler({0, 180, 0}));
        right = &engine::GameObject::Create("RightDoor", &rightFrame.GetTransform()).GetTransform();
        right->SetLocalPosition({-2.0f, 0, 0});  // its own start is not used
        text = &engine::GameObject::Create("Energy", &root.GetTransform()).AddComponent<engine::ui::Text>();
        view = &root.AddComponent<game::StationView>();
        view->leftDoor = *left;
        view->rightDoor = *right;
        view->energyValue = *text;
        root.SetActive(true);
        // The pointer handed over shares ownership with the view's own control block and points at
        // the view as its real type.
        presenter = std::make_shared<game::StationPresenter>(
            std::shared_ptr<game::StationView>(view->shared_from_this(), view),
            std::make_shared<game::StationFeatureData>(), std::make_shared<game::ReactionsService>(nullptr));
    }
    // Seconds of frames of 1/60 s.
    void Seconds(float seconds) { app.StepFrames(static_cast<int64_t>(seconds * 60.0f + 0.5f)); }

    engine::Transform* left = nullptr;
    engine::Transform* right = nullptr;
    engine::ui::Text* text = nullptr;
    game::StationView* view = nullptr;
    std::shared_ptr<game::StationPresenter> presenter;
};

// Closed is the left door's start moved by one unit, -1.35 + 1 = -0.35. Both doors are compared
// with the same local positions, although the right one began at -2.
TEST(StationView, BothDoorsSlideOneUnitAlongTheLeftDoorsAxisWithAStrongEaseOut) {
    StationScene s;
    const Vector3 opened{-1.35f, 0, 0};
    const Vector3 closed{-0.35f, 0, 0};
    EXPECT_LT(engine::vec::Distance(s.view->LocalClosedPosition(), closed), 1e-5f);
    s.presenter->CloseDoors();
    s.Seconds(0.5f);
    // A strong ease-out covers nearly all of the way in the first half.
    EXPECT_GT(s.left->GetLocalPosition().x, opened.x + 0.9f);
    EXPECT_LT(s.left->GetLocalPosition().x, closed.x);
    s.Seconds(0.5f);
    EXPECT_LT(engine::vec::Distance(s.left->GetLocalPosition(), closed), 1e-4f);
    EXPECT_LT(engine::vec::Distance(s.right->GetLocalPosition(), closed), 1e-4f);
    EXPECT_NEAR(s.right->GetPosition().x, 0.35f, 1e-4f) << "the turned parent mirrors it to the other half";

    s.presenter->OpenDoors();
    // Half of the opening time, so the door must still be on its way; the second half brings it to
    // rest.
    s.Seconds(0.6f);
    EXPECT_GT(engine::vec::Distance(s.left->GetLocalPosition(), opened), 0.01f) << "opening takes 1.2 s";
    s.Seconds(0.6f);
    EXPECT_LT(engine::vec::Distance(s.left->GetLocalPosition(), opened), 1e-4f);
    EXPECT_LT(engine::vec::Distance(s.right->GetLocalPosition(), opened), 1e-4f);
}

TEST(StationView, ClosingDuringTheOpenSlideTurnsBackFromWhereTheDoorsStand) {
    StationScene s;
    s.presenter->CloseDoors();
    s.Seconds(1.0f);
    s.presenter->OpenDoors();
    s.Seconds(0.1f);
    const float midway = s.left->GetLocalPosition().x;
    // These two bounds make sure the door is truly between its ends, leaving a margin of 0.01 at
    // each; at either end the test below would prove nothing.
    ASSERT_LT(midway, -0.36f);
    ASSERT_GT(midway, -1.34f);
    s.presenter->CloseDoors();
    // A single frame, in which a slide restarted from the open position would show as a jump to
    // about -1.35.
    s.Seconds(1.0f / 60.0f);
    EXPECT_GE(s.left->GetLocalPosition().x, midway - 1e-4f) << "no jump back to the open position";
    // Longer than the closing slide needs, so a leftover opening slide would have had time to drag
    // the door away from -0.35.
    s.Seconds(1.0f);
    EXPECT_NEAR(s.left->GetLocalPosition().x, -0.35f, 1e-4f) << "the open slide no longer pulls";
}

// Closing is asked for during the pause and isn't lost: the door stays put for two seconds of
// frames and finishes its slide once the time scale is back at 1.
TEST(StationView, TheDoorsStandStillWhileTheGameIsPausedAndThePercentsAreShown) {
    StationScene s;
    engine::Time::SetTimeScale(0.0f);
    s.presenter->CloseDoors();
    s.Seconds(2.0f);
    EXPECT_NEAR(s.left->GetLocalPosition().x, -1.35f, 1e-5f);
    engine::Time::SetTimeScale(1.0f);
    s.Seconds(1.0f);
    EXPECT_NEAR(s.left->GetLocalPosition().x, -0.35f, 1e-4f);

    s.presenter->SetPercents(44.2f);
    // The fraction is rounded up: rounding to the nearest whole number would show 44%.
    EXPECT_EQ(s.text->GetText(), "45%");
    engine::Object::Destroy(&s.view->GetGameObject());
    // A few frames let the destruction take effect before the presenter is used again. The two
    // calls after it have no result to compare; the test passes if they return normally.
    s.Seconds(0.1f);
    s.presenter->SetPercents(10.0f);
    s.presenter->OpenDoors();  // a view that is gone is left alone
}

}  // namespace
