/*
 * Checks the state that render components and the static render settings hold, without drawing
 * anything. The static calls act on the current application, so each test makes a TestApp first
 * and starts from the defaults. Components are then changed through setters or filled from JSON by
 * the type registry, which needs RegisterRenderTypes beforehand. Bad input is met in different
 * ways: some values are clamped, some calls are refused with a warning, and some throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using namespace engine::render;

TEST(Screen, DeviceAndRequestedResolutionsAreTrackedApart) {
    harness::TestApp t;
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);
    EXPECT_EQ(Screen::RequestedWidth(), 0);
    EXPECT_EQ(Screen::ResolutionChangeCount(), 0);

    // This sets what the device reports, not what the game requests, so Width follows it while the
    // change count stays at 0.
    Screen::SetCurrentResolution(2400, 1080);  // a phone
    EXPECT_EQ(Screen::Width(), 2400);
    EXPECT_EQ(Screen::ResolutionChangeCount(), 0);  // the game asked for nothing

    Screen::SetResolution(1600, 720, false);
    // A refused request must leave everything as it was: the size stays 1600x720, full screen
    // stays off although true was passed, and the count stays at 1.
    Screen::SetResolution(0, 720, true);  // refused
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Warning, "0x720"));
    EXPECT_EQ(Screen::Width(), 1600);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_EQ(Screen::RequestedWidth(), 1600);
    EXPECT_EQ(Screen::RequestedHeight(), 720);
    EXPECT_FALSE(Screen::IsFullScreen());
    EXPECT_EQ(Screen::ResolutionChangeCount(), 1);
    // The device's own resolution is still 2400x1080, although Width and Height now report the
    // requested size.
    EXPECT_EQ(Screen::CurrentResolution(), (Resolution{2400, 1080, 60}));

    {
        // Constructing this application makes it the current one, so the static Screen calls
        // inside the block read its state and not that of t.
        harness::TestApp other;  // another game in the same process starts fresh
        EXPECT_EQ(Screen::Width(), 1920);
        EXPECT_EQ(Screen::ResolutionChangeCount(), 0);
    }
}

TEST(Camera, AspectStartsFromTheScreenAndMainIsTheFirstEnabledTaggedCamera) {
    harness::TestApp t;
    // Set before the cameras are made, because their aspect is taken from the screen: 1000 / 500 =
    // 2.
    Screen::SetCurrentResolution(1000, 500);
    auto& untagged = GameObject::Create("Untagged").AddComponent<Camera>();
    auto& disabledObject = GameObject::Create("Disabled");
    disabledObject.SetTag("MainCamera");
    disabledObject.AddComponent<Camera>().SetEnabled(false);
    auto& inactiveObject = GameObject::Create("Inactive");
    inactiveObject.SetTag("MainCamera");
    inactiveObject.AddComponent<Camera>();
    inactiveObject.SetActive(false);
    auto& mainObject = GameObject::Create("Main");
    mainObject.SetTag("MainCamera");
    auto& main = mainObject.AddComponent<Camera>();

    // The disabled and the inactive camera carry the tag too and were made earlier, so a search
    // that stopped at the first tagged camera would return the wrong one.
    EXPECT_EQ(Camera::Main(), &main);
    EXPECT_FLOAT_EQ(untagged.aspect, 2.0f);
    EXPECT_FLOAT_EQ(main.fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(main.nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(main.farClipPlane, 1000.0f);

    main.SetAspect(1.5f);
    Screen::SetCurrentResolution(800, 800);
    EXPECT_FLOAT_EQ(main.GetAspect(), 1.5f);  // fixed once set
    // Gives up the fixed 1.5 and follows the screen again: 800 / 800 = 1.
    main.ResetAspect();
    EXPECT_FLOAT_EQ(main.GetAspect(), 1.0f);

    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, SceneFilesOverrideTheDefaultsThatTheyName) {
    harness::TestApp t;
    Screen::SetCurrentResolution(1200, 600);
    auto& registry = engine::TypeRegistry::Current();
    RegisterRenderTypes(registry);
    auto camera = std::dynamic_pointer_cast<Camera>(registry.CreateComponent("Camera"));
    ASSERT_NE(camera, nullptr);
    // Only two fields are named. The others keep what the constructor gave them, such as the
    // aspect of 1200 / 600 = 2.
    registry.ReadFields(*camera, engine::Json::parse(R"({"fieldOfView": 75, "renderShadows": false})"));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 75.0f);
    EXPECT_FALSE(camera->renderShadows);
    EXPECT_FLOAT_EQ(camera->aspect, 2.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 1000.0f);
}

TEST(QualitySettings, LevelsClampAndFrameRateIsRecorded) {
    harness::TestApp t;
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(RenderSettings::GetTargetFrameRate(), -1);

    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // With three names the valid levels are 0 to 2, so 7 becomes 2 and the -1 below becomes 0. The
    // warning quotes the level that was asked for, not the one it was clamped to.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Warning, "level 7"));
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // The three calls so far each moved the level: from 2 to 0, to 2 and back to 0.
    EXPECT_EQ(QualitySettings::QualityLevelChangeCount(), 3);

    QualitySettings::SetQualityLevel(2);
    // Level 2 no longer exists with two names, so the current level drops to the last one, 1. An
    // empty list would leave no valid level at all, and is refused with an exception.
    QualitySettings::SetNames({"Potato", "Normal"});
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_THROW(QualitySettings::SetNames({}), engine::ArgumentException);

    RenderSettings::SetTargetFrameRate(30);
    EXPECT_EQ(RenderSettings::GetTargetFrameRate(), 30);
}

TEST(SkinnedMeshRenderer, ShadowModeDecidesWhetherItIsDrawnAndCastsShadows) {
    harness::TestApp t;
    struct Case {
        ShadowCastingMode mode;
        bool drawn;
        bool castsShadows;
    };
    const Case cases[] = {
        {ShadowCastingMode::On, true, true},
        {ShadowCastingMode::Off, true, false},
        {ShadowCastingMode::ShadowsOnly, false, true},  // hidden from the cameras, still shadowing
        {static_cast<ShadowCastingMode>(9), false, false},
    };
    auto& body = GameObject::Create("Body").AddComponent<SkinnedMeshRenderer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        body.SetShadowCastingMode(c.mode);
        EXPECT_EQ(body.IsDrawn(), c.drawn);
        EXPECT_EQ(body.CastsShadows(), c.castsShadows);
    }
    // The mode goes back to On first, so that the disabled component is the sole reason for the
    // two answers below.
    body.SetShadowCastingMode(ShadowCastingMode::On);
    body.SetEnabled(false);
    EXPECT_FALSE(body.IsDrawn());
    EXPECT_FALSE(body.CastsShadows());
}

TEST(Light, HoldsColourIntensityShadowsAndLightsWhileEnabled) {
    harness::TestApp t;
    auto& registry = engine::TypeRegistry::Current();
    RegisterRenderTypes(registry);
    auto& lamp = GameObject::Create("Lamp").AddComponent<Light>();
    registry.ReadFields(lamp, engine::Json::parse(R"({"color": [1, 0.5, 0], "intensity": 2, "shadows": 1})"));
    // The JSON gives three parts, and the alpha that is left out becomes 1.
    EXPECT_EQ(lamp.GetColor(), (engine::Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(lamp.GetShadows(), LightShadows::Hard);
    EXPECT_TRUE(lamp.IsLighting());
    lamp.SetEnabled(false);
    EXPECT_FALSE(lamp.IsLighting());
    // Enabled again before the intensity changes, so the last check shows that a light with no
    // intensity does not light even when enabled. The -3 is clamped to 0.
    lamp.SetEnabled(true);
    lamp.SetIntensity(-3.0f);
    EXPECT_EQ(lamp.GetIntensity(), 0.0f);
    EXPECT_FALSE(lamp.IsLighting());
}

TEST(LineRenderer, HoldsItsPointsAndRefusesAnIndexOutsideTheLine) {
    harness::TestApp t;
    auto& registry = engine::TypeRegistry::Current();
    RegisterRenderTypes(registry);
    auto& line = GameObject::Create("Beam").AddComponent<LineRenderer>();
    registry.ReadFields(line, engine::Json::parse(R"({"positions": [[0, 1, 2], [3, 4, 5]]})"));
    EXPECT_EQ(line.GetPositionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), engine::Vector3(3.0f, 4.0f, 5.0f));
    line.SetPosition(0, {7.0f, 8.0f, 9.0f});
    EXPECT_EQ(line.GetPosition(0), engine::Vector3(7.0f, 8.0f, 9.0f));
    // With two points the valid indices are 0 and 1, so -1 and 2 are the nearest ones outside on
    // either side.
    for (int32_t index : {-1, 2}) {
        EXPECT_THROW(line.SetPosition(index, {}), engine::ArgumentOutOfRangeException) << index;
        EXPECT_THROW(line.GetPosition(index), engine::ArgumentOutOfRangeException) << index;
    }
    // Growing the line adds its new point at the origin, while a negative count below is taken as
    // 0 and empties the line.
    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(2), engine::Vector3(0.0f));
    line.SetPositionCount(-4);
    EXPECT_EQ(line.GetPositionCount(), 0);
}

}  // namespace
