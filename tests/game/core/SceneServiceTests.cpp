#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneService.h"
#include "harness/GameHarness.h"

namespace {

using game::SceneService;

// Starts the program's way (root scope, then the bootstrap scene) with a known number of
// simulated load and activation frames.
class SceneServiceTest : public ::testing::Test {
protected:
    SceneServiceTest() {
        auto& assets = engine::AssetDatabase::Current();
        assets.SetSimulatedLoadFrames(3);
        assets.SetSimulatedActivationFrames(2);
        h.StartRoot();
    }

    // The loading bar's value at the end of each frame, until no loading screen is left.
    std::vector<float> RecordBar(int maxFrames) {
        std::vector<float> values;
        for (int i = 0; i < maxFrames; ++i) {
            h.app.Step();
            auto* view = engine::FindObjectOfType<game::SceneLoaderView>(true);
            if (!view) break;
            values.push_back(view->progressSlider->GetValue());
        }
        return values;
    }

    std::shared_ptr<SceneService> Service() { return h.Resolve<SceneService>(); }

    harness::GameHarness h;
};

TEST_F(SceneServiceTest, BootstrapLoadsTheMenuWithATwoPhaseBar) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Bootstrap");
    h.app.Step();
    // The bootstrap scope set itself as the parent of the loading screen.
    ASSERT_NE(Service()->CurrentScope(), nullptr);
    auto* parent = Service()->CurrentScope()->GetParentScope();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetTypeName(), "BootstrapperLifetimeScope");
    EXPECT_NEAR(engine::FindObjectOfType<game::SceneLoaderView>(true)->progressSlider->GetValue(), 0.0f,
                1e-6f);

    const std::vector<float> bar = RecordBar(20);
    ASSERT_EQ(bar.size(), 4u);
    const std::vector<float> expected = {0.8f / 3.0f, 1.6f / 3.0f, 0.8f, 0.9f};
    for (size_t i = 0; i < bar.size(); ++i) EXPECT_NEAR(bar[i], expected[i], 1e-5f) << "frame " << i + 2;
    EXPECT_EQ(h.ActiveSceneName(), "Menu");
    // The load consumed the scope its caller set (the menu's own scope has set itself since),
    // and kept its handle as the previous one.
    ASSERT_NE(Service()->ExternalScope(), nullptr);
    EXPECT_EQ(Service()->ExternalScope()->GetTypeName(), "MainMenuLifetimeScope");
    EXPECT_TRUE(Service()->PreviousSceneOperation().IsValid());
    EXPECT_EQ(Service()->CurrentScope(), nullptr);
}

TEST_F(SceneServiceTest, LoadMenuDoesNothingWhileTheMenuIsActive) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    const engine::Scene* before = engine::SceneManager::Current().GetActiveScene();
    Service()->LoadMenu();
    h.app.StepFrames(10);
    EXPECT_EQ(engine::SceneManager::Current().GetActiveScene(), before);
    EXPECT_FALSE(Service()->PreviousSceneOperation().IsValid());
}

TEST_F(SceneServiceTest, LoadGameReloadsFromItselfAndReleasesThePreviousHandle) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    auto data = h.Resolve<game::SceneServiceData>();
    data->gameSceneReference.address = "scenes/Menu";  // stands in for the game scene

    Service()->LoadGame();
    h.app.StepFrames(10);
    const engine::Scene* first = engine::SceneManager::Current().GetActiveScene();
    const engine::SceneLoadHandle firstHandle = Service()->PreviousSceneOperation();
    ASSERT_TRUE(firstHandle.IsValid());

    Service()->LoadGame();
    h.app.StepFrames(10);
    EXPECT_NE(engine::SceneManager::Current().GetActiveScene(), first);
    EXPECT_FALSE(first->IsValid());
    EXPECT_FALSE(firstHandle.IsValid());
    EXPECT_TRUE(Service()->PreviousSceneOperation().IsValid());
}

TEST_F(SceneServiceTest, ALoadWithoutACallerScopeIsParentedToTheRootScope) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    h.Resolve<game::SceneServiceData>()->gameSceneReference.address = "scenes/Menu";
    Service()->SetLifeTimeScope(nullptr);  // the menu's scope set itself as the caller
    Service()->LoadGame();
    ASSERT_NE(Service()->CurrentScope(), nullptr);
    EXPECT_EQ(Service()->CurrentScope()->GetParentScope(), h.root);
    h.app.StepFrames(10);
    EXPECT_EQ(Service()->CurrentScope(), nullptr);
}

TEST_F(SceneServiceTest, TheLoadingScopeOutlivesTheSceneOfItsParent) {
    // The bootstrap scope parents the loading screen and is destroyed when the menu replaces
    // its scene; the bar must still reach its end and go away cleanly.
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Bootstrap");
    const std::vector<float> bar = RecordBar(20);
    ASSERT_FALSE(bar.empty());
    EXPECT_NEAR(bar.back(), 0.9f, 1e-5f);
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(SceneServiceTest, AFailedLoadKeepsTheCurrentSceneAndTheStoredHandle) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    h.Resolve<game::SceneServiceData>()->gameSceneReference.address = "scenes/DoesNotExist";
    const engine::Scene* before = engine::SceneManager::Current().GetActiveScene();
    Service()->LoadGame();
    h.app.StepFrames(10);
    EXPECT_EQ(engine::SceneManager::Current().GetActiveScene(), before);
    EXPECT_TRUE(h.log->Contains(engine::LogLevel::Error, "scenes/DoesNotExist"));
    EXPECT_EQ(Service()->CurrentScope(), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<game::SceneLoaderView>(true), nullptr);
}

TEST_F(SceneServiceTest, UnloadPreviousSceneReleasesOnceAndTheNextLoadSkipsTheReleasedHandle) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Bootstrap");
    h.app.StepFrames(10);
    const engine::SceneLoadHandle menuHandle = Service()->PreviousSceneOperation();
    ASSERT_TRUE(menuHandle.IsValid());

    Service()->UnloadPreviousScene();
    EXPECT_FALSE(menuHandle.IsValid());
    Service()->UnloadPreviousScene();  // a second release does nothing

    h.Resolve<game::SceneServiceData>()->gameSceneReference.address = "scenes/Menu";
    Service()->LoadGame();
    h.app.StepFrames(10);
    EXPECT_TRUE(Service()->PreviousSceneOperation().IsValid());
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(SceneServiceTest, TwoLoadsInARowLeaveNoLoadingScreenBehind) {
    engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
    h.Resolve<game::SceneServiceData>()->gameSceneReference.address = "scenes/Menu";
    // The play button pressed twice before the first load shows anything.
    Service()->LoadGame();
    h.app.Step();
    Service()->LoadGame();
    h.app.StepFrames(30);
    EXPECT_TRUE(engine::FindObjectsOfType<game::SceneLoaderView>(true).empty());
    EXPECT_EQ(Service()->CurrentScope(), nullptr);
    EXPECT_EQ(h.ActiveSceneName(), "Menu");
}

}  // namespace
