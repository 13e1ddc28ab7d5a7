/*
 * Checks the two ways a player can pay for an oxygen or energy refill: from the wallet, or by
 * watching a rewarded advert. Both payment services are used alike: Bind gives them the offers'
 * view and the prices, IsAbleToPay tells whether an offer can be taken now, and Pay runs the given
 * callback once payment has gone through. The wallet variant calls back at once, whereas the
 * advert variant calls back some frames later, so its test has to step the app. Bind also decides
 * what the view shows, price texts for the wallet and advert badges for adverts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../GameplayFixture.h"
#include "engine/sdk/Adverts.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"
#include "game/gameplay/payment/AlertAdvertsPaymentService.h"
#include "game/gameplay/payment/AlertWalletPaymentService.h"
#include "game/gameplay/wallet/WalletService.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::sdk::AdvertsSdk;
using engine::sdk::AdvertsSdkData;

// Makes one step of the app last half a second, so an advert of 0.5 s passes in about one step.
// The frame time, the fixed step and the cap on a frame's delta are equal, so that none of them
// cuts a frame short or splits it.
engine::ApplicationSettings HalfSecondFrames() {
    engine::ApplicationSettings settings;
    settings.frameTime = 0.5f;
    settings.fixedDeltaTime = 0.5f;
    settings.maximumDeltaTime = 0.5f;
    return settings;
}

// The offers' view with its badges and price texts, all shown at first, and prices of 40
// (oxygen) and 25 (energy).
struct Offers {
    explicit Offers(harness::GameHarness& h) {
        harness::ObjectBuilder root("Alerts");
        view = &root.Object().AddComponent<game::UIPlayerAlertsView>();
        // Creates an active child under the root. The scene owns it, and the view keeps just a
        // pointer or a component of it.
        auto part = [&](const char* name) -> engine::GameObject& {
            return harness::ObjectBuilder(name, &root.Object().GetTransform()).Activate();
        };
        view->oxygenAdsIcon = &part("OxygenAds");
        view->energyAdsIcon = &part("EnergyAds");
        view->oxygenCost = &part("OxygenCost").AddComponent<engine::ui::Text>();
        view->energyCost = &part("EnergyCost").AddComponent<engine::ui::Text>();
        root.Activate();
        data->alertOxygenCost = 40;
        data->alertEnergyCost = 25;
        (void)h;
    }
    // Looks at the object's own active flag, not at its parents'. A null object counts as not
    // shown, so a negative check would also pass on a missing icon.
    bool Shown(engine::GameObject* object) const { return object && object->ActiveSelf(); }

    game::UIPlayerAlertsView* view = nullptr;
    std::shared_ptr<game::PlayerStatsData> data = std::make_shared<game::PlayerStatsData>();
};

// The wallet pays exactly its price or nothing, and tests the amount again when paying.
TEST(AlertWalletPaymentService, PaysFromTheWalletOnlyWhatItHolds) {
    struct Case {
        int32_t money;
        bool able;
        int32_t left;
    };
    // The price is 40: exactly 40 pays and leaves 0, 39 is one short and stays untouched, and 100
    // leaves 60.
    for (const Case& c : {Case{40, true, 0}, Case{39, false, 39}, Case{100, true, 60}}) {
        SCOPED_TRACE(c.money);
        harness::GameHarness h;
        Offers offers(h);
        auto wallet = std::make_shared<game::WalletService>(gameplay_test::MakeGameService());
        game::AlertWalletPaymentService payment(wallet);
        wallet->Increment(c.money);
        // Before its prices are bound it can pay nothing.
        EXPECT_FALSE(payment.IsAbleToPayOxygen());
        payment.Bind(*offers.view, offers.data);
        EXPECT_EQ(payment.IsAbleToPayOxygen(), c.able);
        int refills = 0;
        // Called even when the offer is not affordable, because the service itself must refuse. No
        // frame passes before the check, so the callback has to run inside this call.
        payment.PayOxygen([&] { ++refills; });
        EXPECT_EQ(refills, c.able ? 1 : 0);
        EXPECT_EQ(wallet->GetAmount(), c.left);
    }
}

TEST(AlertWalletPaymentService, ShowsThePricesInsteadOfTheAdvertBadges) {
    harness::GameHarness h;
    Offers offers(h);
    auto wallet = std::make_shared<game::WalletService>(gameplay_test::MakeGameService());
    game::AlertWalletPaymentService payment(wallet);
    payment.Bind(*offers.view, offers.data);
    EXPECT_FALSE(offers.Shown(offers.view->OxygenAdsIcon()));
    EXPECT_FALSE(offers.Shown(offers.view->EnergyAdsIcon()));
    EXPECT_EQ(offers.view->OxygenCost()->GetText(), game::LnFormat::Money(40));
    EXPECT_EQ(offers.view->EnergyCost()->GetText(), game::LnFormat::Money(25));

    // A wallet spent between the offer and the press pays nothing.
    wallet->Increment(30);
    // 30 covers the price of 25, but taking 10 away leaves 20. The earlier answer reserves
    // nothing, so paying has to look at the wallet again and leave the 20 alone.
    ASSERT_TRUE(payment.IsAbleToPayEnergy());
    wallet->Decrement(10);
    int refills = 0;
    payment.PayEnergy([&] { ++refills; });
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(wallet->GetAmount(), 20);
}

// The advert variant pays with a rewarded advert: the refill runs a frame after the advert
// closes with its reward, never when it is closed early or none is ready.
TEST(AlertAdvertsPaymentService, RefillsOnlyAfterARewardEarned) {
    struct Case {
        const char* name;
        bool ready, earned;
        bool able;
        int refills;
    };
    // In the last row the reward would be earned if an advert were shown, so readiness alone
    // decides it. The middle row can pay, yet gets no refill.
    for (const Case& c : {Case{"earned", true, true, true, 1}, Case{"closed early", true, false, true, 0},
                          Case{"none ready", false, true, false, 0}}) {
        SCOPED_TRACE(c.name);
        harness::GameHarness h(HalfSecondFrames());
        AdvertsSdkData outcomes;
        outcomes.consentStatus = 1;
        outcomes.rewardedReady = c.ready;
        outcomes.rewardEarned = c.earned;
        outcomes.showSeconds = 0.5f;
        // The outcomes and the service's data asset are put in place before StartRoot, so that
        // start-up already finds them.
        AdvertsSdk::Of(h.app).SetOutcomes(std::make_shared<AdvertsSdkData>(outcomes));
        h.assets.Write("data/AdvertsServiceData",
                       R"({"type": "AdvertsServiceData", "fields": {"production": true}})");
        h.StartRoot();
        h.app.Step();  // the stand-in finishes its start-up
        Offers offers(h);
        game::AlertAdvertsPaymentService payment(h.Resolve<game::AdvertsService>());
        payment.Bind(*offers.view, offers.data);
        EXPECT_TRUE(offers.Shown(offers.view->OxygenAdsIcon()));
        EXPECT_TRUE(offers.Shown(offers.view->EnergyAdsIcon()));
        // Opposite to the wallet variant: the badges stay and the price texts are hidden along
        // with their objects.
        EXPECT_FALSE(offers.view->OxygenCost()->GetGameObject().ActiveSelf());
        EXPECT_FALSE(offers.view->EnergyCost()->GetGameObject().ActiveSelf());

        EXPECT_EQ(payment.IsAbleToPayOxygen(), c.able);
        EXPECT_EQ(payment.IsAbleToPayEnergy(), c.able);
        int refills = 0;
        payment.PayOxygen([&] { ++refills; });
        EXPECT_EQ(refills, 0) << "never at once";
        // Six frames of half a second are 3 s, enough for the 0.5 s advert and the frame that
        // follows its closing.
        h.app.StepFrames(6);
        EXPECT_EQ(refills, c.refills);
    }
}

}  // namespace
