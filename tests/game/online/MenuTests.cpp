/*
 * Drives the menu's dialogs, settings and progress display through their real views, clicking
 * buttons and reading back what the scene shows. MenuFixture starts the root scope, loads the
 * scene and steps one frame before a test touches anything. Tests then reach views by searching
 * the scene, and presenters through the menu scope's container. Callbacks append to or count in
 * locals of the test, which shows both that they ran and how often.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/Adverts.h"
#include "engine/time/Time.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/settings/SettingsView.h"
#include "game/online/menu/MainMenuLifetimeScope.h"
#include "game/online/menu/MenuViews.h"
#include "game/online/menu/ModalDialoguePresenter.h"
#include "harness/GameHarness.h"

namespace {

using namespace game;

// The real menu scene under the real root scope, its entry points started.
struct MenuFixture {
    // The order matters: the root starts before the scene is loaded under it, and the frame is
    // stepped before the scope and view are looked up. Both lookups yield plain pointers that the
    // fixture does not own.
    MenuFixture() {
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Menu");
        h.app.Step();
        scope = engine::FindObjectOfType<MainMenuLifetimeScope>();
        view = engine::FindObjectOfType<MainMenuView>();
    }
    template <class T>
    std::shared_ptr<T> Resolve() {
        return scope->GetContainer()->Resolve<T>();
    }
    harness::GameHarness h;
    MainMenuLifetimeScope* scope = nullptr;
    MainMenuView* view = nullptr;
};

TEST(MainMenu, PlayIsPressedOnceAndLoadsUnderTheMenuScope) {
    MenuFixture f;
    ASSERT_NE(f.scope, nullptr);
    ASSERT_TRUE(f.scope->IsBuilt());
    EXPECT_EQ(f.h.Resolve<SceneService>()->ExternalScope(), f.scope);
    EXPECT_TRUE(f.view->PlayButton()->Click());
    // The first click takes effect and disables the button, which is why the second one below
    // returns false.
    EXPECT_FALSE(f.view->PlayButton()->IsInteractable());
    EXPECT_FALSE(f.view->PlayButton()->Click());
}

TEST(MainMenu, SettingsOpenOverPausedTimeAndPrivacyReopensTheConsentForm) {
    MenuFixture f;
    auto* settings = engine::FindObjectOfType<SettingsView>();
    ASSERT_NE(settings, nullptr);
    f.view->SettingsButton()->Click();
    EXPECT_TRUE(settings->Screen()->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    // One quality and one frame rate are on, whichever the player picks.
    const auto on = [](IntToggleDictionary& toggles) {
        std::vector<int32_t> keys;
        for (const auto& [key, toggle] : toggles.Entries())
            if (toggle->GetIsOn()) keys.push_back(key);
        return keys;
    };
    ASSERT_EQ(on(settings->QualitiesToggles()).size(), 1u);
    ASSERT_EQ(on(settings->FpsToggles()).size(), 1u);
    for (const auto& [key, toggle] : settings->QualitiesToggles().Entries()) {
        // Click may report false for the option that is already chosen, so a toggle that is on is
        // accepted as well.
        EXPECT_TRUE(toggle->Click() || toggle->GetIsOn());
        // Comparing the whole list proves that choosing one quality also switched the previous one
        // off.
        EXPECT_EQ(on(settings->QualitiesToggles()), std::vector<int32_t>{key});
    }
    settings->ReturnButton()->Click();
    EXPECT_FALSE(settings->Screen()->ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);

    f.view->PrivacyButton()->Click();
    size_t flows = 0;
    // The comparison adds 1 for each matching record and 0 for others, so records of other kinds
    // don't disturb the count.
    for (const auto& r : engine::sdk::AdvertsSdk::Of(f.h.app).Records()) flows += r.what == "consent flow";
    EXPECT_EQ(flows, 1u);
}

TEST(ModalDialogue, NotificationsAndQuestionsRunTheirCallbackOnce) {
    MenuFixture f;
    auto dialog = f.Resolve<ModalDialoguePresenter>();
    auto* view = engine::FindObjectOfType<ModalDialogueView>(true);
    std::vector<std::string> ran;
    // This question offers a way out: cancelling must close the dialog and leave ran empty.
    dialog->WarningHostPlayGame([&] { ran.push_back("play"); });
    EXPECT_TRUE(view->Screen()->ActiveSelf());
    EXPECT_TRUE(view->CancelButton()->GetGameObject().ActiveSelf());
    view->CancelButton()->Click();
    EXPECT_FALSE(view->Screen()->ActiveSelf());
    EXPECT_TRUE(ran.empty());

    // A plain notice has nothing to decline, so its cancel button is hidden. It is left open here,
    // so that the next dialog has one to replace.
    dialog->AlertUnableToJoinHost("Host is unavailable");
    EXPECT_FALSE(view->CancelButton()->GetGameObject().ActiveSelf());
    EXPECT_NE(view->Message()->GetText().find("Host is unavailable"), std::string::npos);

    // A new dialog replaces the one shown: only its callback runs, once.
    dialog->AlertHostLeaveRoom([&] { ran.push_back("left"); });
    view->AcceptButton()->Click();
    // The second click must find no callback left. A repeat would make ran hold "left" twice, and
    // a leftover from the cancelled question would add "play".
    view->AcceptButton()->Click();
    EXPECT_EQ(ran, std::vector<std::string>{"left"});
}

TEST(Progress, ShowsWithItsFlickerAndHidesWithoutIt) {
    MenuFixture f;
    auto progress = f.Resolve<ProgressPresenter>();
    auto* view = engine::FindObjectOfType<ProgressView>(true);
    int stopped = 0;
    // The handler captures stopped by reference, so the counter is declared before the connection.
    auto watch = view->Flickering()->Events().onStopped.Connect([&] { ++stopped; });
    progress->Show();
    EXPECT_TRUE(view->Screen()->ActiveSelf());
    // Gives the flicker some frames to run, so that Hide has a running effect to stop; the count
    // of 1 shows that it was stopped once.
    f.h.app.StepFrames(5);
    progress->Hide();
    EXPECT_FALSE(view->Screen()->ActiveSelf());
    EXPECT_EQ(stopped, 1);
}

}  // namespace
