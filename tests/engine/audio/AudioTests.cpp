/*
 * Checks audio playback as pure bookkeeping: a source moves its play head by unscaled frame time,
 * and the audio system records each play that really starts. The tests step the app in eighths of
 * a second, so durations turn into whole frame counts. Sources are built through one helper, and
 * the system's records and running total are then compared with what was played. Mixer parameters
 * and clips are read from JSON through the type registry, including input that has to be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetException.h"
#include "engine/assets/Json.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "harness/ObjectBuilder.h"
#include "harness/TestApp.h"

namespace {

using engine::Json;
using engine::Vector3;
using engine::audio::AudioClip;
using engine::audio::AudioMixer;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;

// Frames of an eighth of a second: every time below is exact in float.
engine::ApplicationSettings EighthFrames() {
    // Powers of two such as 0.125 add up without rounding, so the tests can compare frame counts
    // and play heads directly.
    engine::ApplicationSettings s;
    s.frameTime = 0.125f;
    return s;
}

class Audio : public ::testing::Test {
protected:
    // The app is built first, then the audio types are registered. The mixer and clip tests need
    // that to read fields from JSON.
    Audio() : t(EighthFrames()) { engine::audio::RegisterAudioTypes(engine::TypeRegistry::Current()); }

    AudioSource& MakeSource(const std::string& name = "Speaker", Vector3 at = {0.0f, 0.0f, 0.0f}) {
        return harness::ObjectBuilder(name).At(at).With<AudioSource>().Activate<AudioSource>();
    }

    // Frames a play of `clip` lasts at `pitch`, counted by stepping.
    int FramesPlaying(AudioSource& source, int limit = 64) {
        int frames = 0;
        // The limit ends the count for a source that never stops, such as a looping one. A result
        // of 64 then shows up as a wrong number, not as a hang.
        while (source.IsPlaying() && frames < limit) {
            t.app.Step();
            ++frames;
        }
        return frames;
    }

    harness::TestApp t;
};

TEST_F(Audio, APlayLastsTheClipLengthOverThePitchInUnscaledTime) {
    struct Case {
        float length;
        float pitch;
        float timeScale;
        int frames;
    };
    // The expected count is length / |pitch| / 0.125. For instance 0.5 s at pitch 0.5 lasts 1 s,
    // which is 8 frames.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, 4},   // 0.5 s of 0.125 s frames
        {0.5f, 2.0f, 1.0f, 2},   // twice as fast
        {0.5f, -2.0f, 1.0f, 2},  // a negative pitch plays as fast
        {0.5f, 0.5f, 1.0f, 8},
        {0.5f, 1.0f, 0.0f, 4},  // paused game time: the sound still ends (the mixer mutes it)
        {0.0f, 1.0f, 1.0f, 0},  // an empty clip is over at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " pitch " + std::to_string(c.pitch) + " scale " +
                     std::to_string(c.timeScale));
        // Set before playing, so that the case with scale 0 runs entirely in frozen game time.
        engine::Time::SetTimeScale(c.timeScale);
        AudioSource& source = MakeSource();
        source.SetClip(AudioClip::Create("Beep", c.length));
        source.SetPitch(c.pitch);
        source.Play();
        EXPECT_EQ(FramesPlaying(source), c.frames);
        // A play that has run out leaves the head back at the start, not at the end of the clip.
        EXPECT_EQ(source.GetTime(), 0.0f);
    }
}

TEST_F(Audio, LoopingPausingAndSeekingMoveThePlayHead) {
    AudioSource& source = MakeSource();
    source.SetClip(AudioClip::Create("Hum", 1.0f));
    source.SetLoop(true);
    source.Play();
    t.app.StepFrames(10);  // 1.25 s: a loop and a quarter
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.GetTime(), 0.25f);

    source.Pause();
    // Frames that pass during a pause don't move the head, so it still reads 0.25 afterwards.
    t.app.StepFrames(3);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.GetTime(), 0.25f);
    source.UnPause();
    t.app.Step();
    // Resumes from where it stopped: 0.25 + 0.125 = 0.375.
    EXPECT_FLOAT_EQ(source.GetTime(), 0.375f);

    // Leaving the loop plays out the pass that is heard.
    source.SetLoop(false);
    // From 0.375 to the end of the 1 s clip there are 0.625 s left, which is 5 frames.
    EXPECT_EQ(FramesPlaying(source), 5);

    source.Play();
    source.SetTime(0.75f);
    // Seeking while playing shortens the rest: 0.25 s remain, which is 2 frames.
    EXPECT_EQ(FramesPlaying(source), 2);
    source.SetTime(5.0f);  // clamped to the clip: nothing plays
    EXPECT_EQ(source.GetTime(), 0.0f);
}

TEST_F(Audio, DisablingStopsAndADisabledSourceWarnsInsteadOfPlaying) {
    AudioSource& source = MakeSource("Radio");
    source.SetClip(AudioClip::Create("Song", 10.0f));
    source.Play();
    // Deactivating the object disables its source, and that stops the sound.
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Warning, "Cannot play 'Song' on 'Radio'"));
    // Only the first call counts. The refused one leaves a warning but no record.
    EXPECT_EQ(AudioSystem::Of(t.app).TotalPlays(), 1);

    // Without a clip nothing plays and nothing is recorded.
    source.GetGameObject().SetActive(true);
    source.SetClip(std::shared_ptr<AudioClip>());
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    // The total is still 1, so reactivating the object did not restart the song either, as this
    // source does not play on awake.
    EXPECT_EQ(AudioSystem::Of(t.app).TotalPlays(), 1);

    // A source that plays on awake starts each time it is enabled.
    auto& ambience = harness::ObjectBuilder("Ambience")
                         .With<AudioSource>([](AudioSource& s) {
                             s.SetClip(AudioClip::Create("Wind", 3.0f));
                             // Set while the object is still being built, because the flag has to
                             // be there when the source is first enabled.
                             s.playOnAwake = true;
                         })
                         .Activate<AudioSource>();
    EXPECT_TRUE(ambience.IsPlaying());
    ambience.SetEnabled(false);
    ambience.SetEnabled(true);
    EXPECT_TRUE(ambience.IsPlaying());
    // One play from the radio and two from the ambience, at activation and at re-enabling.
    EXPECT_EQ(AudioSystem::Of(t.app).TotalPlays(), 3);
}

TEST_F(Audio, EveryPlayIsRecordedWithClipPositionTimeAndSource) {
    AudioSystem& audio = AudioSystem::Of(t.app);
    auto step = AudioClip::Create("Step", 0.25f);
    AudioSource& left = MakeSource("Left", {1.0f, 0.0f, 2.0f});
    left.SetClip(step);
    // Full spatial blend is described as 3D. The second source keeps its default and is described
    // as 2D.
    left.SetSpatialBlend(1.0f);
    left.SetVolume(1.5f);  // clamped
    // Two frames of 0.125 s, so the first record must carry time 0.25 and frame 2.
    t.app.StepFrames(2);
    left.Play();
    AudioSource& right = MakeSource("Right", {-1.0f, 0.5f, 0.0f});
    right.SetClip(step);
    right.SetPitch(1.25f);
    right.SetLoop(true);
    right.Play();

    ASSERT_EQ(audio.Count(), 2u);
    // Records come oldest first, so the left source is at index 0.
    const auto records = audio.Records();
    EXPECT_EQ(records[0].clip, step);
    EXPECT_EQ(records[0].position, (Vector3{1.0f, 0.0f, 2.0f}));
    EXPECT_DOUBLE_EQ(records[0].time, 0.25);
    EXPECT_EQ(records[0].frame, 2);
    EXPECT_EQ(records[0].source, &left);
    EXPECT_EQ(records[0].volume, 1.0f);
    EXPECT_EQ(AudioSystem::Describe(records[0]),
              "Step at (1, 0, 2) 3D volume 1 pitch 1 by 'Left' #" + std::to_string(left.GetInstanceId()));
    EXPECT_EQ(AudioSystem::Describe(records[1]),
              "Step at (-1, 0.5, 0) 2D volume 1 pitch 1.25 looping by 'Right' #" +
                  std::to_string(right.GetInstanceId()));

    // The ring keeps the newest plays; the total counts them all.
    audio.SetCapacity(3);
    for (int i = 0; i < 5; ++i) {
        // Each play gets its own x, so a record can be told by its position. This also shows that
        // the position is stored at the time of the play and does not follow the source.
        left.GetTransform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        left.Play();
    }
    // Two plays from before plus five here. Shrinking the ring does not reset the total.
    EXPECT_EQ(audio.TotalPlays(), 7);
    ASSERT_EQ(audio.Count(), 3u);
    // The five plays were at x = 0 to 4. With room for three, those at 2, 3 and 4 remain, the
    // oldest of them at index 0.
    EXPECT_EQ(audio.At(0).position.x, 2.0f);
    EXPECT_EQ(audio.At(2).position.x, 4.0f);
    // Valid indices end at the current count less one, so 3 is refused.
    EXPECT_THROW(audio.At(3), engine::ArgumentOutOfRangeException);
}

TEST_F(Audio, AVolumeTweenFadesASource) {
    AudioSource& source = MakeSource();
    engine::tween::VolumeTo(source, 0.0f, 0.5f);
    t.app.StepFrames(2);
    // Two frames are 0.25 s, half of the tween, and the volume has gone from 1 to 0.5.
    EXPECT_FLOAT_EQ(source.GetVolume(), 0.5f);
    t.app.StepFrames(2);
    EXPECT_EQ(source.GetVolume(), 0.0f);
}

TEST_F(Audio, MixerParametersAreReadSetAndClearedByName) {
    auto& registry = engine::TypeRegistry::Current();
    AudioMixer mixer;
    registry.ReadFields(mixer, Json::parse(R"({"exposedParameters": [{"name": "Volume", "value": -10},
                                                                      {"name": "Cutoff", "value": 5000}]})"));
    float value = 1.0f;
    EXPECT_TRUE(mixer.GetFloat("Volume", value));
    EXPECT_EQ(value, -10.0f);
    // A set value overrides the one from the file without replacing it, which is why clearing
    // further down brings back -10.
    EXPECT_TRUE(mixer.SetFloat("Volume", -80.0f));
    EXPECT_TRUE(mixer.GetFloat("Volume", value));
    EXPECT_EQ(value, -80.0f);
    EXPECT_TRUE(mixer.ClearFloat("Volume"));
    EXPECT_TRUE(mixer.GetFloat("Volume", value));
    EXPECT_EQ(value, -10.0f);

    // A marker value: a failed read must leave the caller's variable untouched.
    value = 7.0f;
    EXPECT_FALSE(mixer.GetFloat("Pitch", value));
    EXPECT_EQ(value, 7.0f);
    // Only names exposed by the file can be set. An unknown one is refused, not added.
    EXPECT_FALSE(mixer.SetFloat("Pitch", 1.0f));
    EXPECT_FALSE(mixer.ClearFloat("Pitch"));
}

TEST_F(Audio, FilesThatDoNotMakeAClipOrMixerAreRefusedWithTheReason) {
    auto& registry = engine::TypeRegistry::Current();
    struct Case {
        const char* fields;
        const char* problem;
    };
    const Case mixers[] = {
        {R"({"exposedParameters": [{"name": "Volume"}, {"name": "Volume"}]})", "'Volume' is exposed twice"},
        {R"({"exposedParameters": [{"value": 3}]})", "a parameter needs a name"},
    };
    for (const Case& c : mixers) {
        AudioMixer mixer;
        try {
            // The last argument names the source of the fields for the error message.
            registry.ReadFields(mixer, Json::parse(c.fields), "data/Mixer.json");
            // Reached only if the bad fields were accepted, since the line above is expected to
            // throw.
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const engine::AssetException& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
    AudioClip clip;
    // A negative length is refused both when read from a file and when a clip is created in code.
    // Zero is allowed and makes a clip that is over at once.
    EXPECT_THROW(registry.ReadFields(clip, Json::parse(R"({"length": -1})")), engine::AssetException);
    EXPECT_THROW(AudioClip::Create("Broken", -0.5f), engine::AssetException);
}

}  // namespace
