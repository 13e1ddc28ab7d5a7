/*
 * Checks when the low oxygen and low energy offers appear, how long they stay, and what follows
 * when one is accepted, runs out or is cut short. The fixture drives a real presenter through a
 * fake facade: a test changes a stat, raises the matching event and then reads the view, the
 * notification counters and the audio records. Time comes from the game clock, stepped in tenths
 * of a second, so countdowns and cooldowns are exact to about a frame. Payments are held back by a
 * fake service, which lets a test decide when, or whether, a reward comes back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "HudPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/core/audio/AudioService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/reactions/ReactionSound.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/hud/UIPlayerAlertsPresenter.h"
#include "harness/GameHarness.h"

namespace {

using gameplay_test::FakePlayerFacade;
using gameplay_test::Share;

// Frame, fixed and maximum step are equal, so each frame moves the clock by the same 0.1 s and the
// maximum does not cut it short.
engine::ApplicationSettings TenthSecondFrames() {
    engine::ApplicationSettings settings;
    settings.frameTime = 0.1f;
    settings.fixedDeltaTime = 0.1f;
    settings.maximumDeltaTime = 0.1f;
    return settings;
}

// Pays when the test says: whether it can, and the refills it was asked for, kept until the
// test completes them (as an advert closing with its reward would).
struct FakePayment final : game::IAlertPaymentService {
    bool able = true;
    int binds = 0;
    // One entry for each payment asked for, in order. A test completes a payment by calling its
    // entry, and leaving it uncalled stands for an advert closed without a reward.
    std::vector<ChargeCallback> oxygen, energy;

    // Does nothing but count, so the tests can check that the presenter binds the payment service
    // once.
    void Bind(game::UIPlayerAlertsView&, std::shared_ptr<game::PlayerStatsData>) override { ++binds; }
    bool IsAbleToPayEnergy() const override { return able; }
    bool IsAbleToPayOxygen() const override { return able; }
    void PayEnergy(ChargeCallback callback) override { energy.push_back(std::move(callback)); }
    void PayOxygen(ChargeCallback callback) override { oxygen.push_back(std::move(callback)); }
};

// The offers' view over a game clock of 0.1 s frames, a registered player presenter behind a
// fake facade (outside breathable air, oxygen and energy full), an alarm with its own clip, and
// a count of each notification.
struct Offers {
    // Builds the view by hand, then the player's state, and the presenter last. It therefore
    // starts with a complete view and full stats, and the event raised by UseOxygen here comes
    // before it can listen.
    Offers() {
        h.StartRoot();
        auto& root = engine::GameObject::Create("Alerts");
        view = &root.AddComponent<game::UIPlayerAlertsView>();
        // Parts start switched off, so a part that is active later must have been shown by the
        // presenter.
        auto part = [&](const char* name) -> engine::GameObject& {
            auto& object = engine::GameObject::Create(name, &root.GetTransform());
            object.SetActive(false);
            return object;
        };
        view->alertOxygen = &part("Oxygen");
        view->alertEnergy = &part("Energy");
        view->alertTimer = &part("Timer");
        view->timerText = &view->alertTimer->AddComponent<engine::ui::Text>();
        view->chargeOxygenButton = &view->alertOxygen->AddComponent<engine::ui::Button>();
        view->chargeEnergyButton = &view->alertEnergy->AddComponent<engine::ui::Button>();

        auto sound = std::make_shared<game::SoundData>();
        // The clip gets a name of its own because Alarms finds its plays by that name among the
        // application's audio records.
        sound->clip.asset = engine::audio::AudioClip::Create("Alarm", 0.5f);
        auto alarm = std::make_shared<game::ReactionSound>();
        alarm->sounds.push_back({"", sound});
        alertsData->alarmReaction.asset = alarm;

        // Has to come before UseOxygen, which reaches the stats through the facade's presenter.
        facade->presenter = player.presenter;
        UseOxygen(true);
        energy.max = 100.0f;
        energy.value = 100.0f;

        presenter = std::make_unique<game::UIPlayerAlertsPresenter>(
            Share(*view), alertsData, player.statsData,
            std::make_shared<game::ReactionsService>(h.Resolve<game::AudioService>()), facade, payment);
        presenter->OnAlertOxygenShowEvent.Subscribe([this] { ++oxygenShown; });
        presenter->OnAlertOxygenExpiredEvent.Subscribe([this] { ++oxygenExpired; });
        presenter->OnAlertOxygenAcceptedEvent.Subscribe([this] { ++oxygenAccepted; });
        presenter->OnAlertEnergyShowEvent.Subscribe([this] { ++energyShown; });
        presenter->OnAlertEnergyExpiredEvent.Subscribe([this] { ++energyExpired; });
        presenter->OnAlertEnergyAcceptedEvent.Subscribe([this] { ++energyAccepted; });
    }
    // Disposes while the view, the facade and the application still exist. Some tests have already
    // disposed the presenter by then, so a second call must do no harm.
    ~Offers() {
        if (presenter) presenter->Dispose();
    }

    // Goes through the facade on each call, so it cannot be used while a test has set the facade's
    // presenter to null.
    game::FloatStatsModel& Oxygen() { return *facade->presenter->GetOxygen(); }
    // Writes the model before raising the event, so a listener sees the new value whether it reads
    // the argument or the player's stats. Offers are driven by these events, so a test raises one
    // whenever it expects a fresh decision.
    void SetOxygen(float value) {
        Oxygen().value = value;
        facade->oxygenChanged.Raise(Oxygen());
    }
    // Energy is a model owned by the fixture, so this works even in tests where the facade has no
    // inventory.
    void SetEnergy(float value) {
        energy.value = value;
        facade->energyStatsChanged.Raise(energy);
    }
    void UseOxygen(bool use) {
        game::BoolStatsModel& stat =
            *game::ContainerExtensions::GetUseOxygen(facade->presenter->Model->stats);
        stat.value = use;
        facade->useOxygenChanged.Raise(stat);
    }
    // Steps whole frames until the game clock reads at least `seconds`.
    void StepTo(float seconds) {
        while (engine::Time::GameTime() < seconds - 1e-4f) h.app.Step();
    }
    // Counts from the present moment, while StepTo takes a reading of the game clock. Both stop on
    // whole frames, so the tests leave a margin of a few tenths around each limit.
    void Seconds(float seconds) { StepTo(engine::Time::GameTime() + seconds); }
    // Counts plays since the application started, not sounds still audible, so the number only
    // grows during a test.
    int Alarms() {
        int count = 0;
        for (const auto& record : engine::audio::AudioSystem::Of(h.app).Records())
            if (record.clip && record.clip->GetName() == "Alarm") ++count;
        return count;
    }
    // Reads the object's own switch and ignores its parents, so a panel can count as shown while
    // the HUD above it is off.
    bool Shown(const engine::Ref<engine::GameObject>& object) const { return object->ActiveSelf(); }
    std::string Timer() const { return view->timerText->GetText(); }

    // Declared first because the player is built from its application, and so that the application
    // is destroyed after the members that use it.
    harness::GameHarness h{TenthSecondFrames()};
    game::UIPlayerAlertsView* view = nullptr;
    std::shared_ptr<game::PlayerAlertsData> alertsData = std::make_shared<game::PlayerAlertsData>();
    hud_test::HudPlayer player{h.app};
    std::shared_ptr<FakePlayerFacade> facade = std::make_shared<FakePlayerFacade>();
    std::shared_ptr<FakePayment> payment = std::make_shared<FakePayment>();
    game::FloatStatsModel energy;
    std::unique_ptr<game::UIPlayerAlertsPresenter> presenter;
    int oxygenShown = 0, oxygenExpired = 0, oxygenAccepted = 0;
    int energyShown = 0, energyExpired = 0, energyAccepted = 0;
};

TEST(UIPlayerAlerts, TheOxygenOfferCountsDownOnceThenWaitsItsCooldownFromItsEnd) {
    Offers f;
    EXPECT_EQ(f.payment->binds, 1);
    f.StepTo(20.0f);
    f.SetOxygen(30.0f);
    ASSERT_TRUE(f.Shown(f.view->alertOxygen));
    EXPECT_TRUE(f.Shown(f.view->alertTimer));
    EXPECT_FALSE(f.Shown(f.view->alertEnergy));
    EXPECT_EQ(f.Timer(), "10");
    EXPECT_EQ(f.Alarms(), 1);
    EXPECT_EQ(f.oxygenShown, 1);
    // The offer's planned end, ten seconds after it was shown at about 20 s, so about 30 s. The
    // later limits are measured from here.
    const float end = engine::Time::GameTime() + 10.0f;

    // Further changes during the countdown show nothing new.
    f.SetOxygen(20.0f);
    f.h.app.Step();
    // The remaining time is rounded up: 9.9 s still reads 10 and, further down, 0.5 s reads 1, so
    // 0 appears only when the countdown is over.
    EXPECT_EQ(f.Timer(), "10") << "9.9 s left";
    EXPECT_EQ(f.oxygenShown, 1);
    EXPECT_EQ(f.Alarms(), 1);
    f.StepTo(end - 0.5f);
    EXPECT_EQ(f.Timer(), "1");
    EXPECT_TRUE(f.Shown(f.view->alertOxygen));
    EXPECT_EQ(f.oxygenExpired, 0);

    // The countdown ends: the panel and the timer go, the expiry is told once.
    f.StepTo(end + 0.2f);
    EXPECT_FALSE(f.Shown(f.view->alertOxygen));
    EXPECT_FALSE(f.Shown(f.view->alertTimer));
    EXPECT_EQ(f.Timer(), "0");
    EXPECT_EQ(f.oxygenExpired, 1);
    EXPECT_EQ(f.oxygenAccepted, 0);

    // 20 s after the end, not before.
    f.StepTo(end + 19.5f);
    f.SetOxygen(10.0f);
    EXPECT_FALSE(f.Shown(f.view->alertOxygen));
    f.StepTo(end + 20.1f);
    // The value is the same as before, but the event must be raised again, since the refused
    // attempt is not remembered and tried later.
    f.SetOxygen(10.0f);
    EXPECT_TRUE(f.Shown(f.view->alertOxygen));
    EXPECT_EQ(f.oxygenShown, 2);
    EXPECT_EQ(f.Alarms(), 2);
    // Still one, because the second offer has only just begun its own countdown.
    EXPECT_EQ(f.oxygenExpired, 1);
}

// What keeps an offer away; each case starts on a fresh clock.
TEST(UIPlayerAlerts, NoOfferWithoutItsConditions) {
    struct Case {
        const char* name;
        float at;
        float oxygen, energy;
        bool useOxygen, able;
    };
    // Each row breaks one condition for the offer it names and keeps the other stat full, so a
    // panel that appears points to that condition. The values of 30.5 lie just above the 30 at
    // which other tests do get an offer.
    const std::vector<Case> cases = {
        {"oxygen before 20 s of game time", 19.5f, 30.0f, 100.0f, true, true},
        {"energy before 30 s of game time", 29.5f, 100.0f, 30.0f, true, true},
        {"oxygen above the threshold", 21.0f, 30.5f, 100.0f, true, true},
        {"energy above the threshold", 31.0f, 100.0f, 30.5f, true, true},
        {"oxygen in breathable air", 21.0f, 10.0f, 100.0f, false, true},
        {"oxygen without an advert ready", 21.0f, 10.0f, 100.0f, true, false},
        {"energy without an advert ready", 31.0f, 100.0f, 10.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offers f;
        // Availability and air are set before the clock runs and before the stats drop, so they
        // already hold when the presenter decides.
        f.payment->able = c.able;
        f.UseOxygen(c.useOxygen);
        f.StepTo(c.at);
        f.SetOxygen(c.oxygen);
        f.SetEnergy(c.energy);
        // Raises the initial energy event as well, since it is a second way for the presenter to
        // learn the energy value and must obey the same conditions.
        f.facade->energyStatsInitialized.Raise(f.energy);
        EXPECT_FALSE(f.Shown(f.view->alertOxygen));
        EXPECT_FALSE(f.Shown(f.view->alertEnergy));
        EXPECT_EQ(f.oxygenShown + f.energyShown, 0);
        EXPECT_EQ(f.Alarms(), 0);
    }
}

TEST(UIPlayerAlerts, BreathableAirHidesTheOxygenOfferSilentlyAndClearsItsCooldown) {
    Offers f;
    f.StepTo(20.0f);
    f.SetOxygen(25.0f);
    ASSERT_TRUE(f.Shown(f.view->alertOxygen));
    f.Seconds(3.0f);
    f.UseOxygen(false);
    EXPECT_FALSE(f.Shown(f.view->alertOxygen));
    EXPECT_FALSE(f.Shown(f.view->alertTimer));
    // Seven seconds of the countdown were left, so ten more go past its planned end and an expiry
    // that was still pending would have fired.
    f.Seconds(10.0f);
    EXPECT_EQ(f.oxygenExpired, 0) << "the stopped countdown never ends";

    f.UseOxygen(true);
    // It is now about 33 s. With the cooldown kept, the next offer would have to wait until about
    // 50 s, twenty after the planned end at 30 s.
    f.SetOxygen(24.0f);
    EXPECT_TRUE(f.Shown(f.view->alertOxygen)) << "no cooldown after breathable air";
    EXPECT_EQ(f.oxygenShown, 2);
    EXPECT_EQ(f.Timer(), "10");
}

TEST(UIPlayerAlerts, LowOxygenReplacesTheEnergyOfferWhichMayReturnOnceTheOxygenOfferIsGone) {
    Offers f;
    f.StepTo(30.0f);
    // The clock has reached the 30 s energy needs, so only the full value can be what holds the
    // offer back.
    f.facade->energyStatsInitialized.Raise(f.energy);
    EXPECT_EQ(f.energyShown, 0) << "full energy";
    f.SetEnergy(30.0f);
    ASSERT_TRUE(f.Shown(f.view->alertEnergy));
    EXPECT_EQ(f.energyShown, 1);
    f.Seconds(2.0f);

    f.SetOxygen(30.0f);
    EXPECT_TRUE(f.Shown(f.view->alertOxygen));
    EXPECT_FALSE(f.Shown(f.view->alertEnergy));
    EXPECT_EQ(f.Timer(), "10") << "a countdown of its own";
    EXPECT_EQ(f.energyExpired, 0);
    // One alarm for the energy offer and one for the oxygen offer that replaced it.
    EXPECT_EQ(f.Alarms(), 2);
    f.SetEnergy(20.0f);
    EXPECT_FALSE(f.Shown(f.view->alertEnergy)) << "no energy offer over the oxygen offer";

    // Runs the oxygen countdown out, from about 32 s to 42 s. The energy offer would have ended at
    // 40 s and cooled down until 60 s, so its return just after 42 s shows that no cooldown was
    // left.
    f.Seconds(10.2f);
    EXPECT_EQ(f.oxygenExpired, 1);
    EXPECT_EQ(f.energyExpired, 0);
    f.SetEnergy(19.0f);
    EXPECT_TRUE(f.Shown(f.view->alertEnergy)) << "the interrupted offer's cooldown was cleared";
    EXPECT_EQ(f.energyShown, 2);
}

TEST(UIPlayerAlerts, AcceptingPaysThenRefillsAndTellsItOnlyOncePaid) {
    Offers f;
    auto coroutines = f.h.Resolve<game::CoroutinesService>();
    // Empty catalogues are enough here: the inventory must exist for the energy refill to have
    // somewhere to go, but no item is looked up by the test.
    auto database = std::make_shared<game::DatabaseService>(
        std::make_shared<game::UnitDatabaseService>(std::make_shared<game::UnitServiceData>()),
        std::make_shared<game::InventoryDatabaseService>(std::make_shared<game::InventoryServiceData>()),
        std::make_shared<game::BookDatabaseService>(std::make_shared<game::BookServiceData>()));
    f.facade->inventory = std::make_shared<game::InventoryController>(
        std::make_shared<game::InventoryModel>(), coroutines, database);

    f.StepTo(20.0f);
    f.SetOxygen(30.0f);
    const float end = engine::Time::GameTime() + 10.0f;
    // Accepting closes the panel at once, while the refill and the notification wait for the
    // payment's callback.
    f.view->chargeOxygenButton->Click();
    EXPECT_FALSE(f.Shown(f.view->alertOxygen));
    EXPECT_FALSE(f.Shown(f.view->alertTimer));
    ASSERT_EQ(f.payment->oxygen.size(), 1u);
    EXPECT_FALSE(f.facade->presenter->IsChargingOxygen()) << "nothing before the payment";
    EXPECT_EQ(f.oxygenAccepted, 0);
    f.payment->oxygen[0]();
    EXPECT_TRUE(f.facade->presenter->IsChargingOxygen());
    EXPECT_EQ(f.oxygenAccepted, 1);
    EXPECT_EQ(f.oxygenExpired, 0);

    // The cooldown still counts from the offer's planned end.
    f.StepTo(end + 19.5f);
    // The offer was accepted at about 20 s but planned to end at 30 s. Counting from the click
    // would free it at 40 s, so a refusal at 49.5 s shows that the planned end is used.
    f.SetOxygen(10.0f);
    EXPECT_FALSE(f.Shown(f.view->alertOxygen));
    f.StepTo(end + 20.1f);
    f.SetOxygen(10.0f);
    EXPECT_TRUE(f.Shown(f.view->alertOxygen));

    // A payment that never calls back (no reward) leaves no trace.
    f.view->chargeOxygenButton->Click();
    // The request is made, but its callback is not run, so the accepted count stays at the one
    // from the first offer.
    EXPECT_EQ(f.payment->oxygen.size(), 2u);
    EXPECT_EQ(f.oxygenAccepted, 1);

    // About 90 s, well past the 30 s energy needs and the end of the second oxygen offer, so
    // neither stands in the way of the energy offer.
    f.StepTo(end + 60.0f);
    f.SetEnergy(10.0f);
    ASSERT_TRUE(f.Shown(f.view->alertEnergy));
    f.view->chargeEnergyButton->Click();
    ASSERT_EQ(f.payment->energy.size(), 1u);
    EXPECT_FALSE(f.Shown(f.view->alertEnergy));
    f.payment->energy[0]();
    EXPECT_EQ(f.energyAccepted, 1);
}

// A refill that could not be delivered is not paid for; a payment that comes back after the
// scene went does nothing.
TEST(UIPlayerAlerts, NothingIsPaidOrToldForARefillThatCannotArrive) {
    Offers f;
    f.StepTo(30.0f);
    f.SetEnergy(10.0f);
    ASSERT_TRUE(f.Shown(f.view->alertEnergy));
    // The fixture gives the facade no inventory, and payment is possible here, so the missing
    // inventory is what must stop the request before an advert is asked for.
    f.view->chargeEnergyButton->Click();
    EXPECT_TRUE(f.payment->energy.empty()) << "no inventory to charge";
    EXPECT_FALSE(f.Shown(f.view->alertEnergy));
    EXPECT_EQ(f.energyAccepted, 0);

    // Can follow at once, because the click closed the energy offer and oxygen has had no offer
    // yet in this test.
    f.SetOxygen(10.0f);
    ASSERT_TRUE(f.Shown(f.view->alertOxygen));
    f.view->chargeOxygenButton->Click();
    ASSERT_EQ(f.payment->oxygen.size(), 1u);
    // The player unit leaves before the advert closes.
    const auto presenter = std::exchange(f.facade->presenter, nullptr);
    // The callback must look the player up again when it runs. The local pointer above keeps the
    // presenter alive so it can be put back afterwards.
    f.payment->oxygen[0]();
    EXPECT_EQ(f.oxygenAccepted, 0);

    f.facade->presenter = presenter;
    // The first oxygen offer came at about 30 s, so it was planned to end at 40 s and cool down
    // until 60 s, and 80 s is clear of both.
    f.StepTo(80.0f);
    f.SetOxygen(10.0f);
    ASSERT_TRUE(f.Shown(f.view->alertOxygen));
    f.view->chargeOxygenButton->Click();
    ASSERT_EQ(f.payment->oxygen.size(), 2u);
    // The callback is still held by the payment service after this, so it has to notice by itself
    // that the presenter was disposed.
    f.presenter->Dispose();
    f.payment->oxygen[1]();
    // The player is present again by now, so it is the disposal alone that must keep the refill
    // away.
    EXPECT_FALSE(presenter->IsChargingOxygen());
    EXPECT_EQ(f.oxygenAccepted, 0);

    f.SetOxygen(5.0f);
    EXPECT_EQ(f.oxygenShown, 2) << "disposed: it no longer listens";
}

TEST(UIPlayerAlerts, AnOfferEndsWithItsViewsObjectAndDisposeStopsIt) {
    Offers f;
    f.StepTo(20.0f);
    f.SetOxygen(30.0f);
    ASSERT_TRUE(f.Shown(f.view->alertOxygen));
    // The HUD is switched off mid-countdown: the countdown ends with it, untold.
    f.view->GetGameObject().SetActive(false);
    // Longer than the ten seconds of the countdown, so an expiry would have been counted had it
    // gone on while the HUD was off.
    f.Seconds(11.0f);
    EXPECT_EQ(f.oxygenExpired, 0);
    f.view->GetGameObject().SetActive(true);
    // Past 50 s, when the cooldown from the planned end at 30 s would be over, so only an offer
    // still held as running could block this one.
    f.StepTo(51.0f);
    f.SetOxygen(20.0f);
    EXPECT_TRUE(f.Shown(f.view->alertOxygen)) << "the ended offer no longer blocks the next";
    EXPECT_EQ(f.oxygenShown, 2);

    f.presenter->Dispose();
    // Again longer than a countdown, this time for the second offer, which was still running when
    // the presenter was disposed.
    f.Seconds(11.0f);
    EXPECT_EQ(f.oxygenExpired, 0);
}

}  // namespace
