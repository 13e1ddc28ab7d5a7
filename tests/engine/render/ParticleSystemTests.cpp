/*
 * Checks the playback clock of a particle effect, its size curve and its reuse through a pool.
 * Play starts the clock, stepping the application moves it on by scaled game time, and the effect
 * ends when the clock reaches main.duration, when it is stopped or when its object is deactivated.
 * The tests step a known number of frames and compare GetTime with that number divided by 60.
 * Where fields come from JSON, the render types are registered first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/pool/PoolSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using engine::render::ParticleSystem;

// 1/60 s frames: a 0.5 s effect ends on its 30th frame.
TEST(ParticleSystem, PlaysForItsDurationOnGameTimeAndEndsByItself) {
    harness::TestApp t;
    auto& wave = GameObject::Create("Wave").AddComponent<ParticleSystem>();
    wave.main.duration = 0.5f;
    EXPECT_FALSE(wave.IsPlaying());
    wave.Play();
    EXPECT_TRUE(wave.IsPlaying());
    EXPECT_EQ(wave.GetTime(), 0.0f);
    // 15 frames of 1/60 s are 0.25 s, half of the duration.
    t.app.StepFrames(15);
    EXPECT_NEAR(wave.GetTime(), 0.25f, 1e-4f);
    wave.Play();  // already playing: goes on from where it is
    EXPECT_NEAR(wave.GetTime(), 0.25f, 1e-4f);

    engine::Time::SetTimeScale(0.0f);
    t.app.StepFrames(30);
    EXPECT_TRUE(wave.IsPlaying()) << "a paused game holds the effect";
    EXPECT_NEAR(wave.GetTime(), 0.25f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);

    // The 30 paused frames add nothing, so these 14 bring the count to 29, about 0.483 s, still
    // short of 0.5 s. The next step is the 30th.
    t.app.StepFrames(14);
    EXPECT_TRUE(wave.IsPlaying());
    t.app.StepFrames(1);
    EXPECT_FALSE(wave.IsPlaying());
    // The comparison is exact, so the clock must be set to the duration at the end and not left at
    // a rounded sum of frame times.
    EXPECT_EQ(wave.GetTime(), 0.5f) << "the time stops at the duration";
    wave.Play();
    EXPECT_EQ(wave.GetTime(), 0.0f) << "an ended effect starts again from the beginning";
}

TEST(ParticleSystem, StopDisableAndDurationsThatAreNotPositiveEndThePlayback) {
    harness::TestApp t;
    auto& wave = GameObject::Create("Wave").AddComponent<ParticleSystem>();
    wave.Play();
    t.app.StepFrames(3);
    wave.Stop();
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(wave.GetTime(), 0.0f);

    wave.Play();
    wave.GetGameObject().SetActive(false);
    EXPECT_FALSE(wave.IsPlaying()) << "an inactive effect shows nothing";

    wave.GetGameObject().SetActive(true);
    // NAN compares false with everything, so a test such as "time >= duration" would never end
    // that effect. All three durations must end it by the first step with the time still at 0.
    for (const float duration : {0.0f, -1.0f, NAN}) {
        wave.main.duration = duration;
        wave.Play();
        t.app.StepFrames(1);
        EXPECT_FALSE(wave.IsPlaying()) << duration;
        EXPECT_EQ(wave.GetTime(), 0.0f) << duration;
    }
}

TEST(ParticleSystem, SizeOverLifetimeIsReadAtTheNormalisedTimeAndIsOneWhenDisabled) {
    harness::TestApp t;
    auto& registry = engine::TypeRegistry::Current();
    engine::render::RegisterRenderTypes(registry);
    auto& wave = GameObject::Create("Wave").AddComponent<ParticleSystem>();
    // The keys are given with the later one first, and must still act as a line from 0 at time 0
    // to 1 at time 1. So 0.25 reads as 0.25, and 2.0, past the last key, holds the last value, 1.
    registry.ReadFields(wave, engine::Json::parse(R"({
        "main": {"duration": 2, "startSize": 100},
        "sizeOverLifetime": {"enabled": true, "size": {"keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0}]}}
    })"));
    EXPECT_EQ(wave.main.duration, 2.0f);
    EXPECT_EQ(wave.main.startSize, 100.0f);
    EXPECT_FLOAT_EQ(wave.sizeOverLifetime.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(wave.sizeOverLifetime.Evaluate(2.0f), 1.0f);
    wave.sizeOverLifetime.enabled = false;
    EXPECT_EQ(wave.sizeOverLifetime.Evaluate(0.25f), 1.0f);
}

// The pool hands the same effect out again once it is back, and it plays afresh.
TEST(ParticleSystem, APooledEffectReturnedAfterItsDurationIsReusedAndPlaysAgainFromTheStart) {
    harness::TestApp t;
    harness::TempDirectory folder{"particle-test"};
    folder.Write(
        "templates/Wave.json",
        R"({"root": {"name": "Wave", "components": [{"type": "ParticleSystem", "fields": {"main": {"duration": 0.5}}}]}})");
    // The template names its component by the string "ParticleSystem", so the type is registered
    // before an object is made from it.
    engine::render::RegisterRenderTypes(engine::TypeRegistry::Current());
    engine::AssetDatabase::Current().SetRoot(folder.Path());
    engine::SceneManager::Current().CreateScene("Level");
    auto& pool = GameObject::Create("Pool").AddComponent<engine::pool::PoolSystem>();
    const auto waveTemplate = engine::AssetDatabase::Current().LoadTemplate("templates/Wave");

    GameObject& first = pool.Spawn(waveTemplate, {1, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    auto* wave = first.GetComponent<ParticleSystem>();
    ASSERT_NE(wave, nullptr);
    wave->Play();
    pool.Despawn(first, wave->main.duration);
    // The 0.5 s delay is 30 frames; one more leaves room for rounding in the summed frame times.
    t.app.StepFrames(31);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_EQ(pool.FreeCount(waveTemplate), 1u);

    GameObject& second = pool.Spawn(waveTemplate, {2, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(&second, &first);
    // The pointer taken from the first spawn is still good because the pool returned the same
    // object. Spawning does not start the effect, so the caller has to call Play again.
    EXPECT_FALSE(wave->IsPlaying());
    wave->Play();
    t.app.StepFrames(1);
    EXPECT_TRUE(wave->IsPlaying());
    // One frame after Play the clock reads 1/60 s, where a clock carried over from the first run
    // would read 0.5 s or more.
    EXPECT_NEAR(wave->GetTime(), 1.0f / 60.0f, 1e-5f);
}

}  // namespace
