/*
 * Loads the game scene, kills the registered player and checks which choices the death screen
 * offers and what tapping them does. The fixture takes the scope's container from the loaded scene
 * and resolves the facade and the view from it, so the tests act on the same objects as the
 * running game. Input and deaths are raised between steps, and the app has to be stepped before
 * their results are checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/di/Container.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/characters/camera/RespawnView.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/hud/IPlayerDeadPresenter.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "harness/GameHarness.h"

namespace {

// The game scene over the real assets and the advert stand-in's own answers (an interstitial
// ready, shown for a second), with the player's unit registered.
class DeathScreenScene : public ::testing::Test {
protected:
    // Setup failures throw because gtest's ASSERT macros return from the function and cannot be
    // used in a constructor. The player's presenter appears some steps after the load, so the wait
    // is bounded and a timeout is caught by the null check.
    DeathScreenScene() {
        h.StartRoot();
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        auto* scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        if (!scope || !scope->IsBuilt()) throw std::runtime_error("the game scope was not built");
        container = scope->GetContainer();
        facade = container->Resolve<game::IPlayerFacade>();
        view = container->Resolve<game::UIPlayerDeadView>();
        h.app.StepUntil([this] { return facade->GetPlayerPresenter() != nullptr; }, 30);
        player = facade->GetPlayerPresenter();
        if (!player) throw std::runtime_error("the player did not register");
    }

    int32_t Lives() const { return game::ContainerExtensions::GetLives(player->Model->stats)->value; }
    // An empty reference counts as hidden.
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object && object->ActiveSelf();
    }
    // A finger on the centre of the button, lifted in the same frame.
    void Tap(const engine::ui::Button& button) {
        const engine::ui::Image* image = button.GetGameObject().GetComponent<engine::ui::Image>();
        ASSERT_NE(image, nullptr);
        auto& touches = engine::input::InputSystem::Of(h.app).GetTouchscreen();
        // Nothing steps the app here: both ends of the touch are queued before the next step, and
        // id 9 pairs them.
        touches.BeginTouch(9,
                           {image->rect.x + image->rect.width / 2, image->rect.y + image->rect.height / 2});
        touches.EndTouch(9);
    }

    // Declared first, so destroyed last: the pointers below are released while the harness still
    // exists.
    harness::GameHarness h;
    std::shared_ptr<engine::di::Container> container;
    std::shared_ptr<game::IPlayerFacade> facade;
    std::shared_ptr<game::UIPlayerDeadView> view;
    std::shared_ptr<game::PlayerPresenter> player;
};

TEST_F(DeathScreenScene, ATappedRespawnReturnsThePlayerAfterTheInterstitialWithALifeLess) {
    int respawns = 0;
    auto respawned =
        container->Resolve<game::IPlayerDeadPresenter>()->OnLoseLifeEvent().Connect([&] { ++respawns; });
    player->Kill();
    h.app.Step();
    ASSERT_TRUE(view->IsShown());
    EXPECT_TRUE(Shown(view->decisionLoseLife));
    EXPECT_TRUE(Shown(view->decisionLoseAdrenaline));
    EXPECT_FALSE(Shown(view->decisionGameOver));

    Tap(*view->RespawnButton());
    // No step separates the two taps, so the second arrives before the first has brought the
    // player back.
    Tap(*view->RespawnButton());
    ASSERT_TRUE(h.app.StepUntil([this] { return !player->IsDead(); }, 300));
    EXPECT_EQ(Lives(), 2);
    EXPECT_EQ(respawns, 1);
    h.app.StepFrames(3);
    EXPECT_FALSE(view->IsShown());
    const auto respawn = container->Resolve<game::RespawnView>();
    EXPECT_LT(engine::vec::Distance(player->GetView()->GetTransform().GetPosition(), respawn->GetPosition()),
              1.5f);
    // Read again after three more steps, to catch a life taken late.
    EXPECT_EQ(Lives(), 2) << "the second tap spent nothing";
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(DeathScreenScene, ADeathAfterTheCrewWasFiredOffersOnlyGameOver) {
    // Set before the kill, since the screen's choices are checked one step after it.
    container->Resolve<game::GameService>()->GetMissionFired()->value = true;
    player->Kill();
    h.app.Step();
    ASSERT_TRUE(view->IsShown());
    EXPECT_FALSE(Shown(view->decisionLoseLife));
    EXPECT_FALSE(Shown(view->decisionLoseAdrenaline));
    EXPECT_TRUE(Shown(view->decisionGameOver));
    EXPECT_EQ(Lives(), 0);
    // A tap on where the hidden respawn choice stands does nothing.
    Tap(*view->RespawnButton());
    // At 60 frames a second this is 2 s, longer than the one-second interstitial, so a respawn
    // begun by the tap would have shown by now.
    h.app.StepFrames(120);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
