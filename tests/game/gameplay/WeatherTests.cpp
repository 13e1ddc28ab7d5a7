/*
 * Checks the day clock and what follows it: sun, shadows, sky, camera background, HUD text,
 * ambience, and the day and reset events. WeatherFixture builds a small scene, hands its views to
 * one WeatherSystem and counts the events; the tests start the clock, tick it or raise a player
 * event, and read the scene objects back. The fixture and the system share one data object, so a
 * speed written there takes effect at the next tick. Stepping the app moves game time and the
 * fades but not the clock, which needs its own Tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FakePlayerFacade.h"
#include "GameplayFixture.h"
#include "engine/render/QualitySettings.h"
#include "engine/time/Time.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/settings/SettingsService.h"
#include "game/gameplay/weather/WeatherPauseSystem.h"
#include "game/gameplay/weather/WeatherSystem.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::Color;
using engine::render::CameraClearFlags;
using engine::render::LightShadows;
using gameplay_test::Share;

// A level with everything the clock drives, over the root scope's settings and tweens.
struct WeatherFixture {
    WeatherFixture() {
        h.StartRoot();
        settings = h.Resolve<game::SettingsService>();
        data->timeInitial = 6.0f;
        data->timeCycle = 24.0f;
        data->timeSpeed = 1.0f;
        data->dungeonAmbientColor = Color{0.1f, 0.2f, 0.3f, 1.0f};
        // Keys are fractions of the day: intensity rises to 1 at noon and falls back to 0, so 18 h
        // is 0.75 and gives 0.5. It passes the threshold of 0.3 at 20.4 h.
        data->sunIntensityCurve.keys = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
        data->shadowMinimalSunIntensity = 0.3f;
        data->simpleSkyColorGradient.colorKeys = {{0.0f, Color{0, 0, 0, 1}}, {1.0f, Color{1, 1, 1, 1}}};

        auto& cameraObject = harness::ObjectBuilder("Camera")
                                 .With<engine::render::Camera>()
                                 .With<game::MainCameraView>()
                                 .Activate();
        camera = cameraObject.GetComponent<engine::render::Camera>();
        auto* cameraView = cameraObject.GetComponent<game::MainCameraView>();
        cameraView->cam = camera;

        sun = &harness::ObjectBuilder("Sun").With<engine::render::Light>().Activate<engine::render::Light>();
        auto& skyObject = harness::ObjectBuilder("Sky")
                              .With<engine::render::Sky>()
                              .With<engine::render::SkyCycle>()
                              .Activate();
        sky = skyObject.GetComponent<engine::render::Sky>();
        cycle = skyObject.GetComponent<engine::render::SkyCycle>();
        cycle->sky = sky;
        auto& weatherView =
            harness::ObjectBuilder("Weather").With<game::WeatherView>().Activate<game::WeatherView>();
        weatherView.sun = sun;
        weatherView.cycle = cycle;

        outdoor = &harness::ObjectBuilder("Outdoor").Activate();
        indoor = &harness::ObjectBuilder("Indoor").Activate();
        auto& lighting =
            harness::ObjectBuilder("Lighting").With<game::LightingView>().Activate<game::LightingView>();
        lighting.outdoor = outdoor;
        lighting.indoor = indoor;

        auto& sounds = harness::ObjectBuilder("Sounds")
                           .With<engine::audio::AudioSource>()
                           .With<engine::audio::AudioSource>()
                           .With<engine::audio::AudioSource>()
                           .With<game::BackgroundSoundView>()
                           .Activate<game::BackgroundSoundView>();
        std::vector<engine::audio::AudioSource*> sources;
        // The three sources share a type and an object, so only their position in this list tells
        // them apart. Changing the order above would swap outdoor, indoor and ship.
        sounds.GetGameObject().GetComponents(sources);
        sounds.outdoorSource = sources[0];
        sounds.indoorSource = sources[1];
        sounds.shipSource = sources[2];
        background = &sounds;

        clockText = &harness::ObjectBuilder("Clock").With<engine::ui::Text>().Activate<engine::ui::Text>();
        auto& timeView = harness::ObjectBuilder("Time").With<game::UITimeView>().Activate<game::UITimeView>();
        timeView.time = clockText;

        timePresenter = std::make_shared<game::UITimePresenter>(Share(timeView));
        weather =
            std::make_shared<game::WeatherSystem>(player, Share(weatherView), Share(lighting), Share(sounds),
                                                  timePresenter, Share(*cameraView), data, settings);
        // The handlers capture this, so the fixture has to stay at the address where it was built.
        days = weather->OnDayChangedEvent.Connect([this] { ++dayChanges; });
        resets = weather->OnResetEvent.Connect([this] { ++resetCount; });
        h.app.Step();
    }
    // A destructor's body runs before the members go, so the system is disposed while the harness,
    // views and settings still exist.
    ~WeatherFixture() { weather->Dispose(); }

    // One frame that moves the clock by `units`.
    void Advance(float units) {
        // Speed is in units per second, so dividing by the frame's length makes one tick cover the
        // units asked for: at 60 frames a second, 7 units need a speed of 420. The delta time must
        // not be zero. The speed stays in the data after the call.
        data->timeSpeed = units / engine::Time::DeltaTime();
        weather->Tick();
    }

    // Declared first, so it is built before the other members and destroyed after them. The raw
    // pointers below refer to scene objects the fixture does not own.
    harness::GameHarness h;
    std::shared_ptr<gameplay_test::FakePlayerFacade> player =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<game::WeatherSystemData> data = std::make_shared<game::WeatherSystemData>();
    std::shared_ptr<game::SettingsService> settings;
    engine::render::Camera* camera = nullptr;
    engine::render::Light* sun = nullptr;
    engine::render::Sky* sky = nullptr;
    engine::render::SkyCycle* cycle = nullptr;
    engine::GameObject* outdoor = nullptr;
    engine::GameObject* indoor = nullptr;
    game::BackgroundSoundView* background = nullptr;
    engine::ui::Text* clockText = nullptr;
    std::shared_ptr<game::UITimePresenter> timePresenter;
    std::shared_ptr<game::WeatherSystem> weather;
    int dayChanges = 0;
    int resetCount = 0;
    // Declared last and so destroyed first, while the system they listen to and the counters their
    // handlers write still exist.
    engine::Subscription days, resets;
};

// The time keeps the remainder of the day, but the day event fires at most once a tick. From 5, 50
// units reach 55, which leaves 7 after two whole days and still counts as one change.
TEST(WeatherSystem, TheClockWrapsOnceAFrameHoweverFarItGoes) {
    struct Case {
        const char* name;
        float start;
        float units;
        float expected;
        int dayChanges;
    };
    const std::vector<Case> cases = {
        {"a frame within the day", 5.0f, 1.0f, 6.0f, 0},
        {"past midnight by a little", 23.99f, 0.02f, 0.01f, 1},
        {"onto midnight exactly", 23.5f, 0.5f, 0.0f, 1},
        {"a frame spanning two days", 5.0f, 50.0f, 7.0f, 1},
        {"a frame of exactly two days still ends a day", 5.0f, 48.0f, 5.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherFixture f;
        f.weather->StartGame(c.start);
        f.Advance(c.units);
        EXPECT_NEAR(f.weather->GetTime(), c.expected, 1e-3f);
        EXPECT_EQ(f.dayChanges, c.dayChanges);
    }
}

// Each bad value has to freeze the clock at its start of 6. A NaN let into the time would stay in
// every later sum.
TEST(WeatherSystem, DataThatCannotRunStopsTheClockInsteadOfBreakingIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float cycle;
        float speed;
        float expected;
    };
    const std::vector<Case> cases = {
        {"a cycle of 0", 0.0f, 1.0f, 6.0f},       {"a speed of 0", 24.0f, 0.0f, 6.0f},
        {"a NaN speed", 24.0f, nan, 6.0f},        {"an infinite speed", 24.0f, inf, 6.0f},
        {"a backward speed", 24.0f, -1.0f, 6.0f}, {"a NaN cycle", nan, 1.0f, 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherFixture f;
        f.data->timeCycle = c.cycle;
        f.weather->StartGame(6.0f);
        // Tick is called directly because Advance would overwrite the speed under test. Ten ticks
        // show that nothing builds up.
        for (int i = 0; i < 10; ++i) {
            f.data->timeSpeed = c.speed;
            f.weather->Tick();
        }
        EXPECT_EQ(f.weather->GetTime(), c.expected);
        EXPECT_EQ(f.dayChanges, 0);
        // With a cycle of 0, a bare 6 / 0 is infinite; this catches such a fraction of the day
        // reaching the light.
        EXPECT_TRUE(std::isfinite(f.sun->GetIntensity()));
    }
}

// The time is scaled to 24 hours by its share of the cycle: 3 of 12 is a quarter, shown as 6:00.
// Times outside the day are held at its ends, so -1 gives 0:00 and 30 of 24 gives 24:00 instead of
// wrapping to 6:00. A zero cycle or a NaN time gives 0:00.
TEST(UITimePresenter, ShowsHoursAndMinutesOfTheDay) {
    struct Case {
        float cycle;
        float time;
        int32_t hours;
        int32_t minutes;
    };
    const std::vector<Case> cases = {
        {24.0f, 12.0f, 12, 0}, {24.0f, 6.5f, 6, 30}, {24.0f, 0.0f, 0, 0},   {12.0f, 3.0f, 6, 0},
        {24.0f, -1.0f, 0, 0},  {0.0f, 5.0f, 0, 0},   {24.0f, 30.0f, 24, 0}, {24.0f, std::nanf(""), 0, 0},
    };
    harness::GameHarness h;
    auto& text = harness::ObjectBuilder("Clock").With<engine::ui::Text>().Activate<engine::ui::Text>();
    auto& view = harness::ObjectBuilder("Time").With<game::UITimeView>().Activate<game::UITimeView>();
    view.time = &text;
    game::UITimePresenter presenter(Share(view));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        presenter.SetTimeCycle(c.cycle);
        presenter.SetTime(c.time);
        EXPECT_EQ(text.GetText(), game::LnFormat::Time(c.hours, c.minutes));
    }
}

TEST(WeatherSystem, StandsStillUntilStartedAndWhileThePlayerIsDead) {
    WeatherFixture f;
    // Before StartGame the time reads 0 and not timeInitial, which is applied only by the start.
    f.Advance(1.0f);
    EXPECT_FALSE(f.weather->IsInitialized());
    EXPECT_EQ(f.weather->GetTime(), 0.0f);

    f.weather->StartGame();
    EXPECT_EQ(f.weather->GetTime(), 6.0f);
    EXPECT_EQ(f.clockText->GetText(), game::LnFormat::Time(6, 0));

    game::WeatherPauseSystem pause(f.weather, f.player);
    f.player->dead.Raise();
    // 30 units would pass midnight, so a tick that slipped through the pause would show in both
    // the time and the day count.
    f.Advance(30.0f);
    EXPECT_EQ(f.weather->GetTime(), 6.0f);
    EXPECT_EQ(f.dayChanges, 0);

    f.player->alive.Raise();
    // The clock goes on from 6 to 7; the 30 units asked for during the pause are not made up.
    f.Advance(1.0f);
    EXPECT_NEAR(f.weather->GetTime(), 7.0f, 1e-4f);

    // Once disposed, the pause system no longer reacts to the player, so this second death lets
    // the clock run from 7 to 8.
    pause.Dispose();
    f.player->dead.Raise();
    f.Advance(1.0f);
    EXPECT_NEAR(f.weather->GetTime(), 8.0f, 1e-4f);
}

TEST(WeatherSystem, AResetReturnsToTheInitialTimeWithoutADayChange) {
    WeatherFixture f;
    f.weather->StartGame(20.0f);
    f.weather->Reset();
    EXPECT_EQ(f.weather->GetTime(), 6.0f);
    EXPECT_EQ(f.resetCount, 1);
    EXPECT_EQ(f.dayChanges, 0);
    EXPECT_EQ(f.clockText->GetText(), game::LnFormat::Time(6, 0));
}

TEST(WeatherSystem, AClientStartsFromItsReplicatedTimePlusTheGameTimeSince) {
    WeatherFixture f;
    // The seconds since SetTime are added one for one, not scaled by this speed: scaled, 3 s would
    // give 10.003 and not 13.
    f.data->timeSpeed = 0.001f;
    f.weather->SetTime(10.0f);
    f.h.app.StepFrames(180);  // 3 s of game time
    f.weather->StartGame();
    EXPECT_NEAR(f.weather->GetTime(), 13.0f, 1e-3f);

    // Past the end of the cycle it wraps.
    WeatherFixture g;
    g.weather->SetTime(23.0f);
    // 120 frames are 2 s, so 23 + 2 = 25 becomes 1.
    g.h.app.StepFrames(120);
    g.weather->StartGame();
    EXPECT_NEAR(g.weather->GetTime(), 1.0f, 1e-3f);
}

// Shadows are switched when the intensity crosses the threshold, not on each tick. The SetShadows
// calls made by hand below show it: a value set between crossings has to survive.
TEST(WeatherSystem, TheSunCastsShadowsOnlyAboveTheThreshold) {
    WeatherFixture f;
    f.sun->SetShadows(LightShadows::Soft);
    f.weather->StartGame(12.0f);  // intensity 1
    EXPECT_EQ(f.sun->GetIntensity(), 1.0f);
    EXPECT_EQ(f.sun->GetShadows(), LightShadows::Soft);

    f.Advance(7.0f);  // 19 h: 0.4166..., still above
    EXPECT_EQ(f.sun->GetShadows(), LightShadows::Soft);
    f.Advance(2.0f);  // 21 h: 0.25, off
    EXPECT_EQ(f.sun->GetShadows(), LightShadows::None);
    f.sun->SetShadows(LightShadows::Soft);  // not switched again while it stays low
    // 22 h gives about 0.167, still under 0.3, so nothing is crossed and the Soft set by hand
    // stays.
    f.Advance(1.0f);
    EXPECT_EQ(f.sun->GetShadows(), LightShadows::Soft);
    f.sun->SetShadows(LightShadows::None);
    // 22 + 12 wraps to 10 h, where the intensity is about 0.83. The upward crossing sets Hard,
    // although the light began as Soft.
    f.Advance(12.0f);  // 10 h: above again, hard shadows
    EXPECT_EQ(f.sun->GetShadows(), LightShadows::Hard);
}

TEST(WeatherSystem, TheDungeonKeepsTheClockButNotTheSky) {
    WeatherFixture f;
    f.weather->StartGame(12.0f);
    game::BoolStatsModel inDungeon;
    inDungeon.value = true;
    f.player->inDungeonChanged.Raise(inDungeon);

    EXPECT_FALSE(f.outdoor->ActiveSelf());
    EXPECT_TRUE(f.indoor->ActiveSelf());
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(f.camera->GetBackgroundColor(), f.data->dungeonAmbientColor);
    EXPECT_EQ(engine::render::RenderSettings::GetAmbientLight(), f.data->dungeonAmbientColor);
    EXPECT_FALSE(f.sky->IsEnabled());
    EXPECT_FALSE(f.cycle->IsEnabled());

    // The clock, the HUD and the days go on; the sun is left as it was.
    f.Advance(13.0f);
    EXPECT_EQ(f.dayChanges, 1);
    EXPECT_EQ(f.clockText->GetText(), game::LnFormat::Time(1, 0));
    // At 1 h the curve would give about 0.083. The sun and the cycle both keep their noon values
    // from before the dungeon.
    EXPECT_EQ(f.sun->GetIntensity(), 1.0f);
    EXPECT_EQ(f.cycle->GetTimeOfDay(), 12.0f);

    // The ambience fades over the fade duration at the game's time scale.
    f.h.app.StepFrames(70);
    EXPECT_NEAR(f.background->IndoorSource()->GetVolume(), 1.0f, 1e-4f);
    EXPECT_NEAR(f.background->OutdoorSource()->GetVolume(), 0.0f, 1e-4f);
    EXPECT_NEAR(f.background->ShipSource()->GetVolume(), 0.0f, 1e-4f);

    // Back outside: the street sky returns and the next tick evaluates it.
    inDungeon.value = false;
    f.player->inDungeonChanged.Raise(inDungeon);
    // Straight back in and out within one fade: the last fade wins.
    inDungeon.value = true;
    f.player->inDungeonChanged.Raise(inDungeon);
    inDungeon.value = false;
    // No frame runs between these three events, so their fades overlap. An earlier one left
    // running could pull the volumes back to the indoor mix.
    f.player->inDungeonChanged.Raise(inDungeon);
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::Skybox);
    EXPECT_TRUE(f.sky->IsEnabled());
    EXPECT_TRUE(f.cycle->IsEnabled());
    f.Advance(5.0f);  // 6 h
    EXPECT_NEAR(f.cycle->GetTimeOfDay(), 6.0f, 1e-4f);
    EXPECT_NEAR(f.sun->GetIntensity(), 0.5f, 1e-4f);
    f.h.app.StepFrames(70);
    EXPECT_NEAR(f.background->OutdoorSource()->GetVolume(), 0.85f, 1e-4f);
    EXPECT_NEAR(f.background->ShipSource()->GetVolume(), 0.95f, 1e-4f);
    EXPECT_NEAR(f.background->IndoorSource()->GetVolume(), 0.0f, 1e-4f);
}

// A spectator shows the dungeon or the street of the player it follows, whatever its own
// player's stat says.
TEST(WeatherSystem, AnotherPlayersDungeonStatCanBeAppliedDirectly) {
    WeatherFixture f;
    f.weather->StartGame(12.0f);
    game::BoolStatsModel followed;
    followed.value = true;
    // No event is raised on the fixture's own player; the call alone switches the lighting and the
    // camera, without a tick.
    f.weather->SetInDungeon(followed);
    EXPECT_FALSE(f.outdoor->ActiveSelf());
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::SolidColor);
    followed.value = false;
    f.weather->SetInDungeon(followed);
    EXPECT_TRUE(f.outdoor->ActiveSelf());
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::Skybox);
}

TEST(WeatherSystem, TheSimpleSkyPaintsThePlainColour) {
    WeatherFixture f;
    f.weather->StartGame(12.0f);
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::Skybox);
    EXPECT_EQ(f.cycle->GetTimeOfDay(), 12.0f);

    f.settings->SetSimpleSky(true);
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::SolidColor);
    EXPECT_FALSE(f.sky->IsEnabled());
    EXPECT_FALSE(f.cycle->IsEnabled());
    f.Advance(6.0f);  // 18 h: three quarters of the day
    // The disabled cycle stays at noon while the clock itself goes on to 18.
    EXPECT_EQ(f.cycle->GetTimeOfDay(), 12.0f);
    // The fixture's black to white gradient makes each channel equal to the fraction of the day,
    // and the camera background and the fog share that colour.
    EXPECT_NEAR(f.camera->GetBackgroundColor().r, 0.75f, 1e-4f);
    EXPECT_NEAR(engine::render::RenderSettings::GetFogColor().g, 0.75f, 1e-4f);

    f.settings->SetSimpleSky(false);
    EXPECT_EQ(f.camera->GetClearFlags(), CameraClearFlags::Skybox);
    EXPECT_TRUE(f.sky->IsEnabled());
    EXPECT_TRUE(f.cycle->IsEnabled());
}

}  // namespace
