#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/ai/AISystem.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "harness/GameHarness.h"

namespace {

// In the game scene a completed mission stops every monster where it stands for as long as its
// banner shows, and they walk on once it has gone.
TEST(AIGameScene, AMissionCompletionStopsTheMonstersUntilItsBannerHasGone) {
    harness::GameHarness h;
    h.StartRoot();
    const auto container = h.LoadGame();
    ASSERT_TRUE(container);
    h.app.StepFrames(2);
    auto ai = container->Resolve<game::AISystem>();
    auto mission = container->Resolve<game::MissionSystem>();
    auto market = container->Resolve<game::IMarketFeature>();
    auto units = container->Resolve<game::UnitService>();
    std::vector<engine::Ref<game::UnitView>> monsters;
    for (const auto& [view, presenter] : units->GetMonsters()->GetPresenters())
        monsters.emplace_back(presenter->GetView());
    ASSERT_GE(monsters.size(), 2u);
    ASSERT_EQ(ai->AgentCount(), monsters.size());
    const auto positions = [&] {
        std::vector<engine::Vector3> at;
        for (const auto& monster : monsters) at.push_back(monster->GetTransform().GetPosition());
        return at;
    };
    const auto moved = [](const std::vector<engine::Vector3>& a, const std::vector<engine::Vector3>& b) {
        float most = 0.0f;
        for (size_t i = 0; i < a.size(); ++i) most = std::max(most, engine::vec::Distance(a[i], b[i]));
        return most;
    };

    bool paused = false, resumed = false;
    auto onPause = mission->OnMissionPauseEvent.Connect([&] { paused = true; });
    auto onResume = mission->OnMissionResumeEvent.Connect([&] { resumed = true; });
    h.app.StepFrames(60);
    const auto walking = positions();
    h.app.StepFrames(600);
    ASSERT_GT(moved(walking, positions()), 0.5f) << "the monsters walk before the sale";

    market->OnProfitIncrementEvent().Raise(mission->GetModel().quota);
    ASSERT_TRUE(paused);
    EXPECT_TRUE(ai->IsPaused());
    // A body handed a stop slows down within a fraction of a second, then stands.
    h.app.StepFrames(30);
    const auto stopped = positions();
    int frames = 0;
    for (; frames < 60 * 60 && !resumed; ++frames) h.app.Step();
    ASSERT_TRUE(resumed);
    EXPECT_GT(frames, 60) << "the banner shows for a while";
    EXPECT_LT(moved(stopped, positions()), 0.01f);
    EXPECT_FALSE(ai->IsPaused());
    // They stand out the wait at their destinations (up to 4 s), then go on.
    h.app.StepFrames(600);
    EXPECT_GT(moved(stopped, positions()), 0.5f) << "they walk on";
}

}  // namespace
