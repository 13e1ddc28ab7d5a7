/*
 * Checks the display, time scale and coroutine services by reading back the engine state they
 * change: screen size, camera aspect, time scale and the progress of a routine. In each test the
 * app is created first, ahead of the service and the engine statics it works on. Event handlers
 * are connected before the calls under test, so the counts cover each raise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/routines/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/services/DisplayService.h"
#include "game/core/services/TimeScaleService.h"
#include "harness/TestApp.h"

namespace {

// One screen and its expected outcome. When scaled is false the new size is not compared, so those
// rows leave it at 0.
struct ResolutionCase {
    int32_t width, height;
    float multiplier;
    bool scaled;
    int32_t newWidth, newHeight;
};

class DisplayServiceResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(DisplayServiceResolution, ScalesOnlyScreensAboveTheMinimum) {
    const ResolutionCase c = GetParam();
    harness::TestApp t;
    using Screen = engine::render::Screen;
    Screen::SetCurrentResolution(c.width, c.height);
    auto data = std::make_shared<game::DisplayServiceData>();
    data->multiplier = c.multiplier;
    game::DisplayService service(data);
    int raised = 0;
    service.OnResolutionChanged.Subscribe([&] { ++raised; });

    service.InitializeResolution();

    // A screen left alone also leaves the service uninitialised, with no event raised and no
    // resolution change counted; the three results go together.
    EXPECT_EQ(service.IsInitialized(), c.scaled);
    EXPECT_EQ(raised, c.scaled ? 1 : 0);
    EXPECT_EQ(Screen::ResolutionChangeCount(), c.scaled ? 1 : 0);
    if (c.scaled) {
        EXPECT_EQ(Screen::Width(), c.newWidth);
        EXPECT_EQ(Screen::Height(), c.newHeight);
        EXPECT_TRUE(Screen::IsFullScreen());
        EXPECT_FLOAT_EQ(service.AspectRatio(),
                        static_cast<float>(c.newWidth) / static_cast<float>(c.newHeight));
    }
}

// A side of 340 is left alone whichever side it is, and 341 is scaled. Results are rounded, not
// cut: 341 x 0.9 = 306.9 gives 307, and 1001 x 0.9 = 900.9 gives 901. A multiplier of 1 still
// counts as a change although the size stays the same.
INSTANTIATE_TEST_SUITE_P(Screens, DisplayServiceResolution,
                         ::testing::Values(ResolutionCase{2400, 1080, 0.9f, true, 2160, 972},
                                           ResolutionCase{340, 2000, 0.9f, false, 0, 0},
                                           ResolutionCase{2000, 340, 0.9f, false, 0, 0},
                                           ResolutionCase{341, 2000, 0.9f, true, 307, 1800},
                                           ResolutionCase{1001, 1000, 0.9f, true, 901, 900},
                                           ResolutionCase{1920, 1080, 1.0f, true, 1920, 1080},
                                           // Past the int range: the width saturates.
                                           ResolutionCase{2147483647, 1080, 2.0f, true, 2147483647, 2160}),
                         [](const ::testing::TestParamInfo<ResolutionCase>& info) {
                             // Builds names such as 1920x1080_at_100. The test framework needs
                             // them unique and without punctuation, hence the multiplier as a
                             // whole percentage.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_at_" +
                                    std::to_string(static_cast<int>(info.param.multiplier * 100));
                         });

TEST(DisplayService, RefreshCamerasGivesTheStoredAspectOnlyOnceInitialised) {
    harness::TestApp t;
    engine::SceneManager::Current().CreateScene("T");
    auto& camera = engine::GameObject::Create("Camera").AddComponent<engine::render::Camera>();
    camera.aspect = 1.0f;
    auto data = std::make_shared<game::DisplayServiceData>();
    game::DisplayService service(data);
    // No resolution has been initialised, so there is no aspect to hand out and the camera keeps
    // its 1.0.
    service.RefreshCameras({&camera});
    EXPECT_FLOAT_EQ(camera.aspect, 1.0f);
    engine::render::Screen::SetCurrentResolution(2400, 1080);
    service.InitializeResolution();
    // The null entry is passed over, and the camera beside it still gets its new aspect.
    service.RefreshCameras({&camera, nullptr});
    EXPECT_FLOAT_EQ(camera.aspect, 2160.0f / 972.0f);
}

TEST(TimeScaleService, PausesDoNotNestAndAreRaisedEvenWhenSkipped) {
    harness::TestApp t;
    game::TimeScaleService service;
    int pauses = 0, plays = 0;
    service.OnPauseEvent.Subscribe([&] { ++pauses; });
    service.OnPlayEvent.Subscribe([&] { ++plays; });

    service.Pause();
    service.Pause();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // One Play undoes two Pauses, so pauses are not counted; the event is nevertheless raised for
    // both.
    service.Play();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(plays, 1);

    // While skipping, neither call touches the time scale, yet both events are still raised.
    service.SetSkipScale(true);
    service.Pause();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(pauses, 3);
    // A value that is neither 0 nor 1 tells a scale left untouched from one reset to normal.
    engine::Time::SetTimeScale(0.5f);
    service.Play();
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_EQ(plays, 2);
}

TEST(CoroutinesService, RunsOnTheViewAndReturnsAnEmptyHandleOnceTheViewIsGone) {
    harness::TestApp t;
    engine::SceneManager::Current().CreateScene("T");
    auto& view = engine::GameObject::Create("CoroutineView").AddComponent<game::CoroutineView>();
    // Shares the component's existing ownership while pointing at it as a CoroutineView. A
    // shared_ptr built from the bare address would start a second count and delete it twice.
    game::CoroutinesService service(std::shared_ptr<game::CoroutineView>(view.shared_from_this(), &view));

    int steps = 0;
    // The lambda captures nothing and takes the counter by reference, so the suspended routine
    // depends on steps, which outlives it, and not on the lambda object.
    auto routine = [](int& counter) -> engine::Routine {
        ++counter;
        co_await engine::NextFrame();
        ++counter;
    };
    auto handle = service.StartCoroutine(routine(steps));
    EXPECT_TRUE(handle.IsValid());
    // The routine has already run up to its first wait when StartCoroutine returns; the next frame
    // brings the second step.
    EXPECT_EQ(steps, 1);
    t.app.Step();
    EXPECT_EQ(steps, 2);

    engine::Object::Destroy(&view.GetGameObject());
    t.app.Step();
    auto late = service.StartCoroutine(routine(steps));
    EXPECT_FALSE(late.IsValid());
    // Still 2: with the view gone the routine handed in never reached its first line. The empty
    // handle is then given to StopCoroutine, which has to accept it.
    EXPECT_EQ(steps, 2);
    service.StopCoroutine(late);
}

}  // namespace
