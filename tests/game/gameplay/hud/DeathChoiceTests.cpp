#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "HudPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/sdk/Adverts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/hud/UIPlayerDeadPresenter.h"
#include "harness/GameHarness.h"

namespace {

using engine::sdk::AdvertsSdk;
using engine::sdk::AdvertsSdkData;
using gameplay_test::FakePlayerFacade;
using gameplay_test::Share;
using Calls = std::vector<std::string>;

// With steps of half a second, an advert set to show for 0.5 s lasts about one frame, and a
// handful of frames is ample for it to close.
engine::ApplicationSettings HalfSecondFrames() {
    engine::ApplicationSettings settings;
    settings.frameTime = 0.5f;
    settings.fixedDeltaTime = 0.5f;
    settings.maximumDeltaTime = 0.5f;
    return settings;
}

// By default no interstitial is ready and a rewarded advert is ready and pays. Tests fill the
// fields by position, as in {false, true, false} for a rewarded advert that closes without its
// reward.
struct Adverts {
    bool interstitial = false;
    bool rewarded = true;
    bool rewardEarned = true;
};

// The death screen over the advert stand-in, a registered player behind a fake facade whose
// death and revival follow the presenter's, and a log of the facade's calls and the three
// notifications in the order they came.
struct DeathScreen {
    // The advert results and the service's data file are set before the root starts, so that they
    // are already there for its start-up.
    explicit DeathScreen(Adverts adverts = {}) {
        AdvertsSdkData outcomes;
        outcomes.consentStatus = 1;
        outcomes.interstitialReady = adverts.interstitial;
        outcomes.rewardedReady = adverts.rewarded;
        outcomes.rewardEarned = adverts.rewardEarned;
        outcomes.showSeconds = 0.5f;
        AdvertsSdk::Of(h.app).SetOutcomes(std::make_shared<AdvertsSdkData>(outcomes));
        h.assets.Write("data/AdvertsServiceData",
                       R"({"type": "AdvertsServiceData", "fields": {"production": true}})");
        h.StartRoot();
        h.app.Step();  // the stand-in finishes its start-up

        auto& root = engine::GameObject::Create("Dead");
        root.AddComponent<engine::ui::CanvasGroup>();
        view = &root.AddComponent<game::UIPlayerDeadView>();
        // The button sits on a child of the decision's object, so switching the decision off takes
        // its button with it. The reference is passed in because each decision fills a different
        // field of the view.
        auto decision = [&](const char* name,
                            engine::Ref<engine::ui::Button>& button) -> engine::GameObject& {
            auto& object = engine::GameObject::Create(name, &root.GetTransform());
            button = &engine::GameObject::Create("Button", &object.GetTransform())
                          .AddComponent<engine::ui::Button>();
            return object;
        };
        view->decisionLoseLife = &decision("Respawn", view->respawnButton);
        view->decisionLoseAdrenaline = &decision("Continue", view->continueButton);
        view->decisionGameOver = &decision("GameOver", view->gameOverButton);
        view->livesCount =
            &engine::GameObject::Create("Lives", &root.GetTransform()).AddComponent<engine::ui::Text>();
        view->adrenalineCount =
            &engine::GameObject::Create("Adrenaline", &root.GetTransform()).AddComponent<engine::ui::Text>();

        facade->presenter = player.presenter;
        // Passes the player's own death on to the facade's event, which is where the screen
        // listens. The link for revival below is what lets a revival close the screen again.
        subscriptions.push_back(player.presenter->OnPlayerDeadEvent.Connect(
            [this](game::PlayerPresenter&) { facade->dead.Raise(); }));
        subscriptions.push_back(player.presenter->OnPlayerAliveEvent.Connect(
            [this](game::PlayerPresenter&) { facade->alive.Raise(); }));
        presenter = std::make_unique<game::UIPlayerDeadPresenter>(Share(*view), facade,
                                                                  h.Resolve<game::AdvertsService>());
        // Written to the same list as the facade's calls, so a test can tell whether a
        // notification came before or after the call it belongs to.
        presenter->OnLoseLifeEvent().Subscribe([this] { facade->calls.push_back("OnLoseLifeEvent"); });
        presenter->OnLoseAdrenalineEvent().Subscribe(
            [this] { facade->calls.push_back("OnLoseAdrenalineEvent"); });
        presenter->OnDefeatEvent().Subscribe([this] { facade->calls.push_back("OnDefeatEvent"); });
    }
    ~DeathScreen() {
        if (presenter) presenter->Dispose();
    }

    game::IntStatsModel& Lives() {
        return *game::ContainerExtensions::GetLives(player.presenter->Model->stats);
    }
    game::IntStatsModel& Adrenaline() { return *player.presenter->GetAdrenaline(); }
    // Sets both counters before the kill, because the choices are worked out when the death is
    // announced. Calling Kill directly instead keeps whatever counters the player has.
    void Die(int32_t lives, int32_t adrenaline) {
        Lives().value = lives;
        Adrenaline().value = adrenaline;
        player.presenter->Kill();
    }
    bool Shown(const engine::Ref<engine::GameObject>& decision) const { return decision->ActiveSelf(); }
    // Separate from being shown: a hidden screen that still blocked raycasts would take the taps
    // meant for the game beneath it.
    bool Tappable() const { return view->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts; }

    harness::GameHarness h{HalfSecondFrames()};
    hud_test::HudPlayer player{h.app};
    game::UIPlayerDeadView* view = nullptr;
    std::shared_ptr<FakePlayerFacade> facade = std::make_shared<FakePlayerFacade>();
    std::unique_ptr<game::UIPlayerDeadPresenter> presenter;
    // Declared last, so these connections, whose handlers use the facade, are dropped before the
    // facade and the player are destroyed.
    std::vector<engine::Subscription> subscriptions;
};

TEST(UIPlayerDead, EachDeathOffersTheChoicesItsLivesAndAdrenalineAllow) {
    struct Case {
        int32_t lives, adrenaline;
        bool rewardedReady;
        bool respawn, resume, gameOver;
    };
    // Respawn needs a life, continue needs adrenaline and a ready rewarded advert, and game over
    // appears only when neither is possible. With 0 lives and 2 adrenaline, for example, a ready
    // advert gives continue, and without one the same counters give game over.
    const std::vector<Case> cases = {
        {3, 3, true, true, true, false},  {3, 3, false, true, false, false},
        {0, 2, true, false, true, false}, {0, 2, false, false, false, true},
        {0, 0, true, false, false, true}, {1, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.adrenaline) + " adrenaline" +
                     (c.rewardedReady ? ", advert ready" : ""));
        DeathScreen f({false, c.rewardedReady, true});
        EXPECT_FALSE(f.Tappable()) << "hidden at first";
        f.Die(c.lives, c.adrenaline);
        EXPECT_TRUE(f.view->IsShown());
        EXPECT_TRUE(f.Tappable());
        EXPECT_EQ(f.Shown(f.view->decisionLoseLife), c.respawn);
        EXPECT_EQ(f.Shown(f.view->decisionLoseAdrenaline), c.resume);
        EXPECT_EQ(f.Shown(f.view->decisionGameOver), c.gameOver);
        // The 3 is the maximum both counters have in the player used here, so the label shows the
        // current value against it.
        EXPECT_EQ(f.view->livesCount->GetText(), game::LnFormat::CurrentMaxIntValues(c.lives, 3));
        EXPECT_EQ(f.view->adrenalineCount->GetText(), game::LnFormat::CurrentMaxIntValues(c.adrenaline, 3));
    }
}

TEST(UIPlayerDead, RespawnWithoutAnInterstitialSpendsOneLifeAFrameLaterWhateverTheTaps) {
    DeathScreen f;
    f.Die(3, 3);
    f.view->respawnButton->Click();
    EXPECT_TRUE(f.facade->calls.empty()) << "never at once";
    // Further taps within the same frame, on this button and on the other two, must not add a
    // second outcome to the respawn already chosen.
    f.view->respawnButton->Click();
    f.view->continueButton->Click();
    f.view->gameOverButton->Click();
    f.h.app.Step();
    EXPECT_EQ(f.facade->calls, (Calls{"AliveLoseLife", "OnLoseLifeEvent"}));
    EXPECT_EQ(f.Lives().value, 2);
    EXPECT_FALSE(f.player.presenter->IsDead());
    EXPECT_FALSE(f.view->IsShown());
    EXPECT_FALSE(f.Tappable());
    // Five seconds of game time, enough for an advert started by the continue tap to close and
    // pay, so a late effect would show in the log or in the adrenaline.
    f.h.app.StepFrames(10);
    EXPECT_EQ(f.facade->calls.size(), 2u) << "the other taps came to nothing";
    EXPECT_EQ(f.Adrenaline().value, 3);

    // Alive: taps do nothing; the next death may choose again.
    f.view->respawnButton->Click();
    f.h.app.StepFrames(2);
    EXPECT_EQ(f.facade->calls.size(), 2u);
    // Kills without resetting the counters, so the player dies with the 2 lives left by the first
    // respawn and the next one must leave 1.
    f.player.presenter->Kill();
    f.view->respawnButton->Click();
    f.h.app.Step();
    EXPECT_EQ(f.Lives().value, 1);
}

TEST(UIPlayerDead, GameOverIsToldBeforeTheFacadesDefeatAndOnlyOnce) {
    DeathScreen f;
    f.Die(0, 0);
    f.view->gameOverButton->Click();
    f.view->gameOverButton->Click();
    f.h.app.StepFrames(4);
    // The notification has to come first, so listeners hear of the defeat before the facade acts
    // on it. Two taps still give a single pair.
    EXPECT_EQ(f.facade->calls, (Calls{"OnDefeatEvent", "Defeat"}));
}

TEST(UIPlayerDead, ContinueWaitsForTheRewardAndMayBeRetriedAfterAnAdvertWithoutOne) {
    DeathScreen f({false, true, false});
    f.Die(0, 2);
    f.view->continueButton->Click();
    // Four seconds, far longer than the half-second advert, so an empty log means that no reward
    // came and not that the advert is still open.
    f.h.app.StepFrames(8);
    EXPECT_TRUE(f.facade->calls.empty()) << "closed without the reward";
    EXPECT_TRUE(f.view->IsShown());
    EXPECT_TRUE(f.player.presenter->IsDead());

    // Copies the current results and changes only the reward, so the second attempt differs from
    // the first in nothing else.
    auto outcomes = std::make_shared<AdvertsSdkData>(AdvertsSdk::Of(f.h.app).Outcomes());
    outcomes->rewardEarned = true;
    AdvertsSdk::Of(f.h.app).SetOutcomes(outcomes);
    f.view->continueButton->Click();
    f.h.app.StepFrames(8);
    EXPECT_EQ(f.facade->calls, (Calls{"AliveLoseAdrenaline", "OnLoseAdrenalineEvent"}));
    EXPECT_EQ(f.Adrenaline().value, 1);
    EXPECT_FALSE(f.view->IsShown());
}

// A reward that arrives once the player was revived another way, or after the scene went,
// changes nothing.
TEST(UIPlayerDead, ALateAdvertNeverRevivesTwice) {
    {
        DeathScreen f;
        f.Die(3, 3);
        // The rewarded advert is asked for first but needs time to pay, while the respawn takes
        // effect a frame later. The reward then finds the player alive and must not spend
        // adrenaline.
        f.view->continueButton->Click();
        f.view->respawnButton->Click();
        f.h.app.StepFrames(10);
        EXPECT_EQ(f.facade->calls, (Calls{"AliveLoseLife", "OnLoseLifeEvent"}));
        EXPECT_EQ(f.Adrenaline().value, 3);
    }
    {
        // An interstitial is ready this time, so the respawn has an advert to wait for and the
        // presenter can be disposed in between.
        DeathScreen f({true, true, true});
        f.Die(3, 3);
        f.view->respawnButton->Click();
        f.presenter->Dispose();
        f.h.app.StepFrames(10);
        EXPECT_TRUE(f.facade->calls.empty());
        // The life must be unspent too, since the disposed screen may neither revive the player
        // nor charge for it.
        EXPECT_EQ(f.Lives().value, 3);
    }
}

}  // namespace
