/*
 * Drives a player's presenter through damage, death, revival, reset, loading and oxygen charging,
 * and checks what its listeners are told and in which order. The Player fixture spawns a player,
 * steps one frame so that it gets registered, and writes presenter events to a text log. Most
 * tests set up stats, call the presenter and compare that log. The last two cover an observer tied
 * to one view, which picks up that view's presenter when it registers and lets go when it
 * unregisters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Object.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/presenters/PlayerPresenterObserver.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitService.h"
#include "harness/UnitWorld.h"

namespace {

using game::ContainerExtensions;
using game::PlayerPresenter;

// A registered player and a log of its presenter's events, with the values listeners see.
struct Player : harness::UnitWorld {
    Player() {
        view = &SpawnPlayer();
        // Registration happens in a frame, not in the spawn, so the presenter can only be looked
        // up after this step.
        Frame();
        presenter = service->GetPlayers()->GetPresenter(*view);
        auto note = [this](const char* what) {
            return [this, what](PlayerPresenter& p) {
                // The stats are read while the event is being sent, so each line shows whether a
                // value changed before or after the telling. The cast drops fractions.
                log.push_back(std::string(what) +
                              " lives=" + std::to_string(p.Model->stats.GetIntValue("lives", -1)) +
                              " oxygen=" + std::to_string(static_cast<int>(p.GetOxygen()->value)));
            };
        };
        subscriptions.push_back(presenter->OnPlayerBeforeDeadEvent.Connect(note("beforeDead")));
        subscriptions.push_back(presenter->OnPlayerDeadEvent.Connect(note("dead")));
        subscriptions.push_back(presenter->OnPlayerAliveEvent.Connect(note("alive")));
        subscriptions.push_back(presenter->OnPlayerOxygenChargedEvent.Connect(note("oxygenCharged")));
        subscriptions.push_back(presenter->OnPlayerDamagedEvent.Connect(
            [this](PlayerPresenter&, game::UnitView* attacker, float amount) {
                log.push_back("damaged " + std::to_string(static_cast<int>(amount)) +
                              (attacker ? " by unit" : ""));
            }));
    }

    game::UnitView* view = nullptr;
    std::shared_ptr<PlayerPresenter> presenter;
    std::vector<std::string> log;
    // Declared last and so destroyed first, before the log that the handlers write to.
    std::vector<engine::Subscription> subscriptions;
};

TEST(PlayerPresenter, DeathIsToldOnceAndBeforeTheDamage) {
    Player p;
    p.presenter->GetHealth()->value = 20;
    // 20 - 30 stops at 0, not -10. Reaching zero sends both death events before Damage reports its
    // own, which carries the 30 asked for, not the 20 lost.
    p.presenter->Damage(nullptr, 30);
    EXPECT_FLOAT_EQ(p.presenter->GetHealth()->value, 0.0f);
    // A hit on a dead player is still reported as damage but adds no second death.
    p.presenter->Damage(p.view, 5);
    EXPECT_EQ(p.log, (std::vector<std::string>{"beforeDead lives=3 oxygen=100", "dead lives=3 oxygen=100",
                                               "damaged 30", "damaged 5 by unit"}));
    EXPECT_TRUE(p.presenter->IsDead());
}

TEST(PlayerPresenter, RevivalRefillsHealthFirstAndIsToldOnce) {
    Player p;
    // A value unlike the full 100, so the logged line shows on which side of the refill the event
    // falls.
    p.presenter->GetOxygen()->value = 10;
    p.presenter->Kill();
    p.log.clear();
    p.presenter->Alive();
    // Told while oxygen still holds its old value; refilled right after.
    EXPECT_EQ(p.log, std::vector<std::string>{"alive lives=3 oxygen=10"});
    EXPECT_FLOAT_EQ(p.presenter->GetOxygen()->value, 100.0f);
    p.presenter->Alive();
    EXPECT_EQ(p.log.size(), 1u);
}

TEST(PlayerPresenter, ResetRestoresSilentlyAndKeepsTheDeadFlag) {
    Player p;
    p.presenter->Kill();
    p.log.clear();
    int statEvents = 0;
    auto counter =
        p.presenter->GetHealth()->OnChangedEvent.Connect([&](game::IStats<float>&) { ++statEvents; });
    // Leaves 3 - 2 = 1 life, so the reset has lives to restore as well as health.
    p.presenter->DecrementLives(2);
    p.presenter->Reset();
    // IsDead already answers false while the flag that gates the events is still set, so it cannot
    // be used to predict whether the next death will be told.
    EXPECT_FALSE(p.presenter->IsDead());
    EXPECT_FLOAT_EQ(p.presenter->GetHealth()->value, 100.0f);
    EXPECT_EQ(ContainerExtensions::GetLives(p.presenter->Model->stats)->value, 3);
    EXPECT_EQ(statEvents, 0);
    EXPECT_TRUE(p.log.empty());
    // The dead flag survived the reset: the next death is not told, the next revival is.
    p.presenter->Kill();
    EXPECT_EQ(p.log, std::vector<std::string>{"damaged 100"});
    p.presenter->Alive();
    EXPECT_EQ(p.log.back(), "alive lives=3 oxygen=100");
}

TEST(PlayerPresenter, GameOverZeroesLivesThenAdrenaline) {
    Player p;
    auto& lives = *ContainerExtensions::GetLives(p.presenter->Model->stats);
    auto& adrenaline = *p.presenter->GetAdrenaline();
    lives.value = 0;
    adrenaline.value = 1;
    // With no lives but 1 adrenaline the game goes on; only both at zero end it.
    EXPECT_FALSE(p.presenter->IsGameOver());
    lives.value = 2;
    std::vector<std::string> changes;
    auto a = lives.OnChangedEvent.Connect([&](game::IStats<int32_t>&) { changes.push_back("lives"); });
    auto b =
        adrenaline.OnChangedEvent.Connect([&](game::IStats<int32_t>&) { changes.push_back("adrenaline"); });
    p.presenter->GameOver();
    EXPECT_EQ(changes, (std::vector<std::string>{"lives", "adrenaline"}));
    EXPECT_TRUE(p.presenter->IsGameOver());
}

TEST(PlayerPresenter, SetDataRestoresHealthLastAndClampsByTheBoundsItMeets) {
    Player p;
    game::PlayerModel saved;
    // Health is added first here but applied last: the death is logged with lives=1, the saved
    // count, and not with the 3 the player had.
    ContainerExtensions::AddHealth(saved.stats, 0, 100);
    // The value is applied before the new maximum: 120 is cut to the current 100, then the maximum
    // rises, which leaves 100 of 120.
    ContainerExtensions::AddStamina(saved.stats, 120, 120);
    ContainerExtensions::AddLives(saved.stats, 1, 3);
    ContainerExtensions::AddAdrenaline(saved.stats, 0, 3);
    p.presenter->SetData(saved);
    // A saved death is told with the restored lives; oxygen was not saved and stays.
    EXPECT_EQ(p.log, (std::vector<std::string>{"beforeDead lives=1 oxygen=100", "dead lives=1 oxygen=100"}));
    EXPECT_FLOAT_EQ(p.presenter->GetStamina()->value, 100.0f);
    EXPECT_FLOAT_EQ(p.presenter->GetStamina()->max, 120.0f);
    EXPECT_EQ(p.presenter->GetHealth()->name, "health");
}

TEST(PlayerPresenter, OxygenChargeHoldsTheFlagUntilFullOrDying) {
    Player p;
    p.presenter->ChargeOxygen();
    EXPECT_TRUE(p.log.empty()) << "charged while full";
    EXPECT_FALSE(p.presenter->IsChargingOxygen());

    p.presenter->GetOxygen()->value = 50;
    p.presenter->ChargeOxygen();
    EXPECT_TRUE(p.presenter->IsChargingOxygen());
    EXPECT_EQ(p.log, std::vector<std::string>{"oxygenCharged lives=3 oxygen=50"});
    // With oxygen still at 50, passing frames alone do not end the charge.
    p.Frame(3);
    EXPECT_TRUE(p.presenter->IsChargingOxygen());
    p.presenter->IncrementOxygen(50);
    // 50 + 50 fills the oxygen, but the flag drops only once a frame has let the charge routine
    // see it.
    p.Frame();
    EXPECT_FALSE(p.presenter->IsChargingOxygen());

    p.presenter->GetOxygen()->value = 50;
    p.presenter->ChargeOxygen();
    // Oxygen stays at 50 here, so zero health alone has to end the charge.
    p.presenter->GetHealth()->value = 0;
    p.Frame();
    EXPECT_FALSE(p.presenter->IsChargingOxygen());
}

TEST(PlayerPresenter, TheChargeEndsWithTheUnitsObject) {
    Player p;
    p.presenter->GetOxygen()->value = 50;
    p.presenter->ChargeOxygen();
    // Fetched before the object is destroyed, so the flag can still be read once the player is
    // unregistered.
    const auto flag = ContainerExtensions::GetChargeOxygen(p.presenter->Model->stats);
    engine::Object::Destroy(&p.view->GetGameObject());
    p.Frame(3);
    EXPECT_EQ(p.service->GetPlayers()->Count(), 0u);
    // The routine went with the object; its frame held nothing that outlived it.
    EXPECT_TRUE(flag->value);
}

TEST(PlayerPresenter, DisposeStopsTurningHealthIntoDeaths) {
    Player p;
    p.presenter->Dispose();
    // On a live presenter this change to zero would log beforeDead and dead.
    p.presenter->GetHealth()->Change(0);
    EXPECT_TRUE(p.log.empty());
}

TEST(PlayerPresenterObserver, FollowsItsViewAcrossRegistrations) {
    harness::UnitWorld w;
    auto& view = w.SpawnPlayer("Own");
    auto& other = w.SpawnPlayer("Other");
    // Built before the first frame, so the view has no presenter yet and the observer starts with
    // none.
    game::PlayerPresenterObserver observer(w.service->GetPlayers(), view);
    std::vector<std::string> relayed;
    auto dead = observer.OnDeadEvent.Connect([&] { relayed.push_back("dead"); });
    auto alive = observer.OnAliveEvent.Connect([&] { relayed.push_back("alive"); });
    auto damaged = observer.OnDamagedEvent.Connect([&] { relayed.push_back("damaged"); });
    EXPECT_EQ(observer.GetPresenter(), nullptr);
    w.Frame();
    ASSERT_EQ(observer.GetPresenter(), w.service->GetPlayers()->GetPresenter(view));
    // Kills the other player, which must add nothing to the relayed list.
    w.service->GetPlayers()->GetPresenter(other)->Kill();
    observer.GetPresenter()->Kill();
    observer.GetPresenter()->Alive();
    EXPECT_EQ(relayed, (std::vector<std::string>{"dead", "damaged", "alive"}));

    // Keeps the old presenter alive, so it can still be killed after unregistering and compared
    // with its successor.
    const auto first = observer.GetPresenter();
    w.service->Unregister(view);
    EXPECT_EQ(observer.GetPresenter(), nullptr);
    first->Kill();
    EXPECT_EQ(relayed.size(), 3u);
    // Registering directly binds the observer at once, with no frame in between, to a new
    // presenter.
    w.service->Register(view);
    EXPECT_NE(observer.GetPresenter(), nullptr);
    EXPECT_NE(observer.GetPresenter(), first);

    observer.Dispose();
    EXPECT_EQ(observer.GetPresenter(), nullptr);
}

TEST(PlayerPresenterObserver, BindsAtOnceWhenTheViewIsRegistered) {
    harness::UnitWorld w;
    auto& view = w.SpawnPlayer();
    w.Frame();
    game::PlayerPresenterObserver observer(w.service->GetPlayers(), view);
    EXPECT_EQ(observer.GetPresenter(), w.service->GetPlayers()->GetPresenter(view));
}

}  // namespace
