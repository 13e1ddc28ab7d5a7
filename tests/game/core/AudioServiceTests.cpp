/*
 * Plays sounds through the audio service in the root scope and checks which source serves each
 * one, how sources are reused, and how pausing the game changes the mixer level. A test that needs
 * other settings or another mixer writes the asset first and calls Start afterwards, since the
 * service is set up from those assets. Frames are then stepped to let clips run out, because a
 * source becomes available for another sound once it is idle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/pool/PoolSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/audio/AudioService.h"
#include "game/core/audio/AudioServiceData.h"
#include "game/core/audio/SoundData.h"
#include "game/core/services/TimeScaleService.h"
#include "harness/GameHarness.h"

namespace {

using engine::Vector3;
using engine::audio::AudioClip;
using engine::audio::AudioSource;
using game::AudioService;
using game::SoundData;
using game::SoundType;

// The root scope over the real assets, with the menu loaded so that pooled sources have a scene.
class AudioServiceTest : public ::testing::Test {
protected:
    // Kept out of the constructor so that a test can replace assets before the root scope is
    // started.
    void Start() {
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
        audio = h.Resolve<AudioService>();
    }

    // Builds a sound in memory around a clip of the given length. The default ranges hold a single
    // value, which fixes volume and pitch at 1.
    static std::shared_ptr<SoundData> Sound(float length, game::MinMaxFloat volume = {1.0f, 1.0f},
                                            game::MinMaxFloat pitch = {1.0f, 1.0f}) {
        auto sound = std::make_shared<SoundData>();
        sound->clip.asset = AudioClip::Create("Clank", length);
        sound->volume = volume;
        sound->pitch = pitch;
        return sound;
    }

    engine::audio::AudioMixer& Mixer() { return *h.Resolve<game::AudioServiceData>()->mixer; }

    float MixerVolume() {
        // A starting value that no test expects, so a failed read cannot pass for a real level.
        float value = 1234.0f;
        EXPECT_TRUE(Mixer().GetFloat(AudioService::MixerParamVolume, value));
        return value;
    }

    harness::GameHarness h;
    std::shared_ptr<AudioService> audio;
};

TEST_F(AudioServiceTest, SoundsStillPlayingGetTheirOwnSourceAndIdleSparesGoBackToThePool) {
    Start();
    auto sound = Sound(0.25f);
    AudioSource* first = audio->Play({1.0f, 0.0f, 0.0f}, *sound, SoundType::Default3D);
    AudioSource* second = audio->Play({2.0f, 0.0f, 0.0f}, *sound, SoundType::Default3D);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first sound is still going when the second is asked for, so it must not be cut off by
    // sharing its source.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->GetSpatialBlend(), 1.0f);  // the Default3D template
    EXPECT_EQ(first->GetTransform().GetPosition(), (Vector3{1.0f, 0.0f, 0.0f}));

    // 20 frames are a third of a second, longer than the 0.25 s clip.
    h.app.StepFrames(20);  // both are over
    AudioSource* third = audio->Play({3.0f, 0.0f, 0.0f}, *sound, SoundType::Default3D);
    // With both sources idle, this play takes the first and sends the second back to the pool,
    // where it shows as inactive and as the one free instance.
    EXPECT_EQ(third, first);
    EXPECT_EQ(third->GetTransform().GetPosition(), (Vector3{3.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(second->GetGameObject().ActiveSelf());
    // The pool counts free instances by the asset of the template they were made from.
    const auto& settings = h.Resolve<game::AudioServiceData>()->types[0]->GetTemplate();
    EXPECT_EQ(h.Resolve<engine::pool::PoolSystem>()->FreeCount(settings.asset), 1u);

    // The spare comes back out of the pool for the next sound that overlaps.
    AudioSource* fourth = audio->Play({4.0f, 0.0f, 0.0f}, *sound, SoundType::Default3D);
    EXPECT_EQ(fourth, second);
    EXPECT_TRUE(fourth->IsPlaying());

    const auto& played = engine::audio::AudioSystem::Of(h.app);
    // Plays are counted, not sources: two sources have served four sounds. At is zero-based, so 3
    // is the fourth play.
    EXPECT_EQ(played.TotalPlays(), 4);
    EXPECT_EQ(played.At(3).position, (Vector3{4.0f, 0.0f, 0.0f}));
}

TEST_F(AudioServiceTest, TypesWithoutSettingsShareTheDefault3DSources) {
    // Leaves settings for Default2D and Default3D alone, so Surface and Screamer3D have none of
    // their own.
    h.assets.Write("data/AudioServiceData", R"({"type": "AudioServiceData", "fields": {
        "mixer": "data/GameAudioMixer", "types": ["data/SoundSettingsDefault2D", "data/SoundSettingsDefault3D"]}})");
    Start();
    auto sound = Sound(0.25f);
    AudioSource* flat = audio->Play({}, *sound, SoundType::Default2D);
    AudioSource* surface = audio->Play({}, *sound, SoundType::Surface);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(flat->GetSpatialBlend(), 0.0f);
    // A spatial blend of 1 shows that Surface was served from the 3D template, not from the first
    // entry in the list.
    EXPECT_EQ(surface->GetSpatialBlend(), 1.0f);
    h.app.StepFrames(20);
    // Screamer3D has no settings either: the idle Default3D source serves it.
    EXPECT_EQ(audio->Play({}, *sound, SoundType::Screamer3D), surface);
    EXPECT_EQ(audio->Play({}, *sound, SoundType::Default2D), flat);
}

TEST_F(AudioServiceTest, EveryPlayDrawsItsVolumeAndPitchFromTheirRanges) {
    Start();
    // A clip of zero length, with ranges wide enough for the draws to differ.
    auto sound = Sound(0.0f, {0.5f, 1.0f}, {0.8f, 1.2f});
    std::set<float> volumes;
    for (int i = 0; i < 20; ++i) {
        AudioSource* source = audio->Play({}, *sound, SoundType::Default2D);
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(sound->volume.InRange(source->GetVolume()));
        EXPECT_TRUE(sound->pitch.InRange(source->GetPitch()));
        EXPECT_FALSE(source->IsLooping());
        volumes.insert(source->GetVolume());
    }
    // A value drawn once per sound would give a set of one. Asking for more than 10 of 20 leaves
    // room for chance repeats.
    EXPECT_GT(volumes.size(), 10u);
    // The sound data is a temporary that is released at the end of this statement, while the
    // source goes on playing.
    AudioSource* hum = audio->PlayLoop({}, *Sound(0.5f), SoundType::Default2D);
    EXPECT_TRUE(hum->IsLooping());
    // 60 frames are a second, twice the clip's length, so still playing means that it has started
    // over.
    h.app.StepFrames(60);
    EXPECT_TRUE(hum->IsPlaying());
}

TEST_F(AudioServiceTest, APauseMutesTheMixerAndTheResumeRestoresTheLevelFromBeforeIt) {
    // A level other than 0 shows a true restore; a resume that merely reset the mixer to a default
    // would be noticed.
    h.assets.Write(
        "data/GameAudioMixer",
        R"({"type": "AudioMixer", "fields": {"exposedParameters": [{"name": "Volume", "value": -10}]}})");
    Start();
    auto timeScale = h.Resolve<game::TimeScaleService>();
    // A resume with no pause before it leaves the configured level.
    timeScale->Play();
    EXPECT_EQ(MixerVolume(), -10.0f);
    timeScale->Pause();
    EXPECT_EQ(MixerVolume(), AudioService::ZeroVolume);
    // Pauses do not nest: the second one must not take the muted level as the one to restore.
    timeScale->Pause();
    timeScale->Play();
    EXPECT_EQ(MixerVolume(), -10.0f);

    // A level changed between pauses is the one restored after the next.
    Mixer().SetFloat(AudioService::MixerParamVolume, -3.0f);
    timeScale->Pause();
    timeScale->Play();
    EXPECT_EQ(MixerVolume(), -3.0f);

    // Once disposed, the service no longer answers pauses, so the level stays at -3 instead of
    // being muted.
    audio->Dispose();
    timeScale->Pause();
    EXPECT_EQ(MixerVolume(), -3.0f);
}

TEST_F(AudioServiceTest, AMixerWithoutVolumeIsNotMuted) {
    h.assets.Write(
        "data/GameAudioMixer",
        R"({"type": "AudioMixer", "fields": {"exposedParameters": [{"name": "Music", "value": -5}]}})");
    Start();
    auto timeScale = h.Resolve<game::TimeScaleService>();
    // The mixer exposes Music but not Volume. A pause and resume must leave Music at -5 and log no
    // error over the absent parameter.
    timeScale->Pause();
    timeScale->Play();
    float music = 0.0f;
    EXPECT_TRUE(Mixer().GetFloat("Music", music));
    EXPECT_EQ(music, -5.0f);
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(AudioServiceTest, BadSettingsAreReportedOnceAndNeverThrownAtTheCaller) {
    // Holds two entries for sound type 2, a null at index 3, and nothing for Default3D, so that
    // one start meets all three problems.
    h.assets.Write("data/AudioServiceData", R"({"type": "AudioServiceData", "fields": {
        "mixer": "data/GameAudioMixer",
        "types": ["data/SoundSettingsDefault2D", "data/SoundSettingsSurface", "data/Surface2D", null]}})");
    // The duplicate uses the 2D template, so the blend read below tells which of the two entries
    // was taken: 1 for the first, 0 for this one.
    h.assets.Write(
        "data/Surface2D",
        R"({"type": "SoundSettings", "fields": {"soundType": 2, "template": "templates/SoundSource2D"}})");
    Start();
    EXPECT_TRUE(h.log->Contains(engine::LogLevel::Warning,
                                "Sound type 2 has settings twice; the first entry is used"));
    EXPECT_TRUE(h.log->Contains(engine::LogLevel::Warning, "Sound settings entry 3 is empty"));
    EXPECT_TRUE(h.log->Contains(engine::LogLevel::Error, "No settings for Default3D"));
    auto sound = Sound(0.25f);
    AudioSource* surface = audio->Play({}, *sound, SoundType::Surface);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetSpatialBlend(), 1.0f);  // the first Surface entry
    // Screamer3D has no settings, and the Default3D it would fall back on is absent too, so the
    // caller gets null and no exception.
    EXPECT_EQ(audio->Play({}, *sound, SoundType::Screamer3D), nullptr);
}

TEST_F(AudioServiceTest, SourcesDestroyedWithTheirSceneAreForgotten) {
    Start();
    // Five seconds, so the source is still playing when its scene is replaced.
    auto sound = Sound(5.0f);
    AudioSource* first = audio->Play({}, *sound, SoundType::Default3D);
    ASSERT_NE(first, nullptr);
    // The reference reads as null once the source is destroyed, which the raw pointer cannot show;
    // that pointer must not be followed after the reload.
    engine::Ref<AudioSource> gone(first);
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    h.app.Step();
    EXPECT_EQ(gone, nullptr);
    // The service must drop the destroyed source and fetch a working one. The two addresses are
    // not compared, since memory can be reused.
    AudioSource* next = audio->Play({}, *sound, SoundType::Default3D);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
