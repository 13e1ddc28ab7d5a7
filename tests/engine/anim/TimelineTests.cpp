/*
 * Plays timeline assets through PlayableDirector and checks the poses they give, along with the
 * timelines that must fail to load. The fixture writes the lift timeline as an asset, and MakeLift
 * builds the objects its tracks name and a director that plays it. Manual directors are moved with
 * SetTime and Evaluate, the others by stepping frames of 0.125 s. Expected heights and angles come
 * from straight-line blending between the keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "AnimTestSupport.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::Vector3;
using engine::anim::DirectorUpdateMode;
using engine::anim::DirectorWrapMode;
using engine::anim::PlayableDirector;
using engine::anim::TimelineAsset;

// The lift rises 4 m over 2 s; its hand turns from 90 to 180 degrees in the second second.
const char* kLift = R"({"type": "TimelineAsset", "fields": {"tracks": [
  {"keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 4, 0]}]},
  {"target": "Arm/Hand", "property": 1, "keys": [{"time": 1, "value": [0, 90, 0]}, {"time": 2, "value": [0, 180, 0]}]},
  {"target": "Missing", "property": 2, "keys": [{"time": 0, "value": [2, 2, 2]}]}]}})";

// The lift timeline's first track names no target and drives the director's own object. The tracks
// show what the property numbers mean: without one the keys are local positions, 1 is a rotation
// in degrees and 2 is a scale.
class Timelines : public ::testing::Test {
protected:
    Timelines() { a.Write("data/timelines/Lift", kLift); }

    // Creates Arm and Hand before Activate, because the director plays as soon as it awakes and
    // looks up "Arm/Hand" below its own object. The asset and both modes are set before that too.
    // Each call points hand at the newest lift, so HandYaw does not read an earlier one.
    PlayableDirector& MakeLift(DirectorUpdateMode mode, DirectorWrapMode wrap = DirectorWrapMode::Hold) {
        harness::ObjectBuilder lift("Lift");
        engine::GameObject& arm = engine::GameObject::Create("Arm", &lift.Object().GetTransform());
        hand = &engine::GameObject::Create("Hand", &arm.GetTransform()).GetTransform();
        auto& director = lift.With<PlayableDirector>([&](PlayableDirector& d) {
                                 d.playableAsset.asset = a.Load<TimelineAsset>("data/timelines/Lift");
                                 d.timeUpdateMode = mode;
                                 d.extrapolationMode = wrap;
                             })
                             .Activate<PlayableDirector>();
        return director;
    }

    float LiftHeight(PlayableDirector& director) { return director.GetTransform().GetLocalPosition().y; }
    float HandYaw() { return engine::quat::EulerAngles(hand->GetLocalRotation()).y; }

    animtest::AnimApp a;
    engine::Transform* hand = nullptr;
};

TEST_F(Timelines, AManualDirectorAppliesItsTimelineAtTheTimeItIsGiven) {
    PlayableDirector& director = MakeLift(DirectorUpdateMode::Manual);
    // The duration is the time of the latest key over all tracks.
    EXPECT_DOUBLE_EQ(director.GetDuration(), 2.0);
    a.t.app.StepFrames(4);  // manual: time does not move by itself
    EXPECT_EQ(director.GetTime(), 0.0);
    EXPECT_EQ(LiftHeight(director), 0.0f);

    struct Case {
        double time;
        float height;
        float yaw;
    };
    // The times also jump backwards, as from 1.5 to 0.5, so a pose has to follow from the time
    // alone and not from the one before. At 1.5 the lift is three quarters up, 3 m, and the hand
    // half way from 90 to 180, at 135.
    const Case cases[] = {
        {1.0, 2.0f, 90.0f},  // before the hand's first key it holds that key
        {1.5, 3.0f, 135.0f},
        {0.5, 1.0f, 90.0f},
        {5.0, 4.0f, 180.0f},  // past the end: the last keys
        {-1.0, 0.0f, 90.0f},
        {std::numeric_limits<double>::quiet_NaN(), 0.0f, 90.0f},  // not a number counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        director.SetTime(c.time);
        // SetTime is followed by Evaluate, which puts the pose for that time on the objects.
        director.Evaluate();
        EXPECT_NEAR(LiftHeight(director), c.height, 1e-5f);
        EXPECT_NEAR(HandYaw(), c.yaw, 1e-3f);
    }
    // The track whose object is missing is skipped, reported once.
    EXPECT_EQ(director.GetTransform().GetLocalScale(), (Vector3{1.0f, 1.0f, 1.0f}));
    // The director has evaluated many times by now, so a warning for each evaluation would give
    // far more than one.
    size_t warnings = 0;
    for (const auto& entry : a.t.log->Entries())
        warnings += entry.message.find("'Missing'") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(Timelines, APlayingDirectorHoldsLoopsOrStopsAtTheEnd) {
    struct Case {
        DirectorWrapMode wrap;
        bool playing;
        double time;
        float height;
    };
    // After 2.5 s of a 2 s timeline, Hold stays at 2 and still counts as playing. Loop has wrapped
    // to 0.5, which is 1 m up. None has stopped and set its time back to 0, yet the lift stays at
    // the height of the last key.
    const Case cases[] = {
        {DirectorWrapMode::Hold, true, 2.0, 4.0f},
        {DirectorWrapMode::Loop, true, 0.5, 1.0f},
        {DirectorWrapMode::None, false, 0.0, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        PlayableDirector& director = MakeLift(DirectorUpdateMode::GameTime, c.wrap);
        EXPECT_TRUE(director.IsPlaying());  // plays on awake
        // Eight frames of 0.125 s make 1 s, half way up, where the wrap mode makes no difference
        // yet.
        a.t.app.StepFrames(8);
        EXPECT_NEAR(LiftHeight(director), 2.0f, 1e-5f);
        a.t.app.StepFrames(12);  // 2.5 s in all
        EXPECT_EQ(director.IsPlaying(), c.playing);
        // An exact comparison works because 0.125 has an exact binary form, so adding up frames
        // loses nothing.
        EXPECT_DOUBLE_EQ(director.GetTime(), c.time);
        EXPECT_NEAR(LiftHeight(director), c.height, 1e-5f);
        // Removes this lift so that only one director is playing in the next case.
        engine::Object::DestroyImmediate(&director.GetGameObject());
    }

    // Paused game time stands a playing director still.
    PlayableDirector& director = MakeLift(DirectorUpdateMode::GameTime);
    a.t.app.StepFrames(2);
    engine::Time::SetTimeScale(0.0f);
    a.t.app.StepFrames(4);
    // Two frames of 0.125 s ran before the pause, and the four after it add nothing.
    EXPECT_DOUBLE_EQ(director.GetTime(), 0.25);
}

TEST_F(Timelines, ATimelineOfNoDurationStandsAtItsStart) {
    a.Write("data/timelines/Still", R"({"type": "TimelineAsset", "fields": {"tracks": [
        {"keys": [{"time": 0, "value": [1, 2, 3]}]}]}})");
    auto& director = harness::ObjectBuilder("Still")
                         .With<PlayableDirector>([&](PlayableDirector& d) {
                             d.playableAsset.asset = a.Load<TimelineAsset>("data/timelines/Still");
                             d.extrapolationMode = DirectorWrapMode::Loop;
                         })
                         .Activate<PlayableDirector>();
    // Loop is the hard mode here: wrapping a time into a length of 0 has no answer, and a plain
    // fmod would give NaN. The time must stay 0 and the single key must still be applied.
    a.t.app.StepFrames(3);
    EXPECT_EQ(director.GetDuration(), 0.0);
    EXPECT_EQ(director.GetTime(), 0.0);
    EXPECT_EQ(director.GetTransform().GetLocalPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST_F(Timelines, TimelinesThatCannotPlayFailToLoadWithTheReason) {
    struct Case {
        const char* track;
        const char* problem;
    };
    // Each track breaks one rule, and the text beside it is the part of the message that names
    // that rule. Both bad paths contain an empty name, one in the middle and one before the
    // leading slash.
    const Case cases[] = {
        {R"({"keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 0]}]})",
         "keys are in time order"},
        {R"({"keys": [{"time": -1, "value": [0, 0, 0]}]})", "a key's time is 0 or more"},
        {R"({"keys": []})", "a track needs at least one key"},
        {R"({"property": 5, "keys": [{"time": 0}]})", "unknown property 5"},
        {R"({"target": "Arm//Hand", "keys": [{"time": 0}]})", "is not a path of child names"},
        {R"({"target": "/Arm", "keys": [{"time": 0}]})", "is not a path of child names"},
    };
    for (const Case& c : cases) {
        // Every case reuses the same address, so the problem reported has to come from the text
        // just written.
        a.Write("data/timelines/Broken",
                std::string(R"({"type": "TimelineAsset", "fields": {"tracks": [)") + c.track + "]}}");
        const std::string problem = a.Problem("data/timelines/Broken");
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.track << "\n" << problem;
    }
}

}  // namespace
