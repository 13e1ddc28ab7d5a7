/*
 * Runs the advert service over a simulated SDK whose answers a test chooses, and checks what is
 * shown, when time stops and resumes, which callbacks run and what consent is stored.
 * AdvertsFixture puts the answers and the production flag in place, starts the root scope and
 * steps one frame to end the SDK's start-up. After that, time moves only when a test steps the
 * app, half a second a frame, so results can be checked frame by frame. The last test does without
 * the fixture to see the service before any answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/Adverts.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/time/Time.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/services/TimeScaleService.h"
#include "harness/GameHarness.h"

namespace {

using engine::sdk::AdvertsSdk;
using engine::sdk::AdvertsSdkData;
using game::AdvertsService;

// The three times are equal, so the maximum does not cut a frame short. Half a second is exact in
// binary, so sums such as 2.0 s carry no rounding error and a limit can be tested right at its
// edge.
engine::ApplicationSettings HalfSecondFrames() {
    engine::ApplicationSettings settings;
    settings.frameTime = 0.5f;
    settings.fixedDeltaTime = 0.5f;
    settings.maximumDeltaTime = 0.5f;
    return settings;
}

// The root scope's advert service over a stand-in SDK with the given answers, a frame of
// half a second, adverts shown for `showSeconds` of real time.
struct AdvertsFixture {
    explicit AdvertsFixture(AdvertsSdkData outcomes, bool production = true) : h(HalfSecondFrames()) {
        // The answers and the data asset have to be in place before StartRoot, which starts the
        // services that use them.
        AdvertsSdk::Of(h.app).SetOutcomes(std::make_shared<AdvertsSdkData>(outcomes));
        h.assets.Write("data/AdvertsServiceData",
                       std::string(R"({"type": "AdvertsServiceData", "fields": {"production": )") +
                           (production ? "true" : "false") + "}}");
        h.StartRoot();
        service = h.Resolve<AdvertsService>();
        timeScale = h.Resolve<game::TimeScaleService>();
        h.app.Step();  // the SDK finishes its start-up
    }
    // Counts the records equal to the whole string, such as "show Rewarded". The cast is there
    // because Of takes a non-const application; nothing is changed here.
    size_t Count(const std::string& what) const {
        size_t n = 0;
        for (const auto& r : AdvertsSdk::Of(const_cast<engine::Application&>(h.app)).Records())
            n += r.what == what;
        return n;
    }
    // Declared first and so destroyed last, after the fixture has let go of the services it
    // resolved from it.
    harness::GameHarness h;
    std::shared_ptr<AdvertsService> service;
    std::shared_ptr<game::TimeScaleService> timeScale;
};

// Both formats are ready and consent status 1 counts as accepted, so a test changes only the
// answer it is about.
AdvertsSdkData Ready(float showSeconds = 1.0f) {
    AdvertsSdkData d;
    d.consentStatus = 1;
    d.rewardedReady = d.interstitialReady = true;
    d.showSeconds = showSeconds;
    return d;
}

TEST(AdvertsService, ARewardedRequestWithinTwoSecondsOfTheLastIsIgnored) {
    // An advert of 1.5 s lasts three frames: it is still open at 1.0 s and has closed by 2.0 s.
    AdvertsFixture f(Ready(1.5f));
    f.timeScale->SetSkipScale(true);  // game time goes on while the advert shows
    std::vector<std::string> paid;
    f.service->ShowRewarded([&] { paid.push_back("first"); });
    f.h.app.StepFrames(2);  // 1.0 s
    f.service->ShowRewarded([&] { paid.push_back("second"); });
    EXPECT_EQ(f.Count("show Rewarded"), 1u);
    f.h.app.StepFrames(2);  // 2.0 s: the first advert has closed and paid its own callback
    EXPECT_EQ(paid, std::vector<std::string>{"first"});
    // At exactly 2.0 s the request is still refused, so the limit itself belongs to the wait. Half
    // a second later the fourth is shown, which also proves that refused requests do not restart
    // the wait.
    f.service->ShowRewarded([&] { paid.push_back("third"); });
    EXPECT_EQ(f.Count("show Rewarded"), 1u);
    f.h.app.Step();  // 2.5 s
    f.service->ShowRewarded([&] { paid.push_back("fourth"); });
    EXPECT_EQ(f.Count("show Rewarded"), 2u);
}

TEST(AdvertsService, OutcomesResumeTimeAndRunCallbacksWhenTheyShould) {
    struct Case {
        const char* name;
        bool rewarded, earned, fails;
        // After the SDK's outcome frame, then one frame later: time running, callbacks run.
        bool runningAtOutcome, calledAtOutcome, runningLater, calledLater;
    };
    // A rewarded advert resumes time and pays one frame after its outcome. A closed interstitial
    // does both in the outcome frame, and a failed one runs its callback a frame later. A reward
    // not earned, or a failed rewarded show, never pays.
    const std::vector<Case> cases = {
        {"rewarded earned", true, true, false, false, false, true, true},
        {"rewarded closed early", true, false, false, false, false, true, false},
        // A show that fails never opened, so time never stopped.
        {"rewarded failed", true, true, true, true, false, true, false},
        {"interstitial closed", false, true, false, true, true, true, true},
        {"interstitial failed", false, true, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Half a second is one frame, so the first Step below is the frame of the outcome.
        AdvertsSdkData outcomes = Ready(0.5f);
        outcomes.rewardEarned = c.earned;
        outcomes.failToShow = c.fails;
        AdvertsFixture f(outcomes);
        int called = 0;
        if (c.rewarded)
            f.service->ShowRewarded([&] { ++called; });
        else
            f.service->ShowInterstitial([&] { ++called; });
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.fails ? 1.0f : 0.0f);  // opening pauses at once
        f.h.app.Step();  // the advert closes, or fails to show
        EXPECT_EQ(engine::Time::TimeScale() == 1.0f, c.runningAtOutcome);
        EXPECT_EQ(called > 0, c.calledAtOutcome);
        f.h.app.Step();
        EXPECT_EQ(engine::Time::TimeScale() == 1.0f, c.runningLater);
        // Compares the exact count, so a callback that ran twice would fail here too.
        EXPECT_EQ(called, c.calledLater ? 1 : 0);
    }
}

TEST(AdvertsService, ANonProductionBuildShowsNothingAndStillClosesInterstitials) {
    AdvertsFixture f(Ready(), /*production=*/false);
    int impressions = 0;
    auto listening =
        f.service->OnAdImpressionEvent.Connect([&](const game::ImpressionEvent&) { ++impressions; });
    EXPECT_FALSE(f.service->IsRewardedAvailable());
    EXPECT_FALSE(f.service->IsInterstitialAvailable());
    int closed = 0;
    // The SDK has an interstitial ready, but nothing is shown. The callback still runs, in the
    // next frame and not inside this call, so a caller waiting for the close goes on.
    f.service->ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 0);
    f.h.app.Step();
    EXPECT_EQ(closed, 1);
    // Five frames are 2.5 s, longer than the 1 s an advert would stay open, so a late impression
    // would be noticed.
    f.h.app.StepFrames(5);
    EXPECT_EQ(impressions, 0);
    EXPECT_EQ(f.Count("show Interstitial"), 0u);
}

TEST(AdvertsService, PaidImpressionsAreReportedAFrameLaterUnlessThePriceIsUndisclosed) {
    for (int accuracy : {0, 1, 2}) {
        SCOPED_TRACE(accuracy);
        // The advert stays open for 5 s and only 1.5 s are stepped, so the impression is reported
        // while it shows, not when it closes.
        AdvertsSdkData outcomes = Ready(5.0f);
        outcomes.priceAccuracy = accuracy;
        outcomes.networkName = "Network";
        outcomes.revenue = 0.25;
        AdvertsFixture f(outcomes);
        std::vector<game::ImpressionEvent> seen;
        auto listening = f.service->OnAdImpressionEvent.Connect(
            [&](const game::ImpressionEvent& e) { seen.push_back(e); });
        f.service->ShowInterstitial([] {});
        f.h.app.StepFrames(3);
        // Accuracy 2 is the undisclosed price and reports nothing; 0 and 1 are reported alike.
        if (accuracy == 2) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Format, "Interstitial");
        EXPECT_EQ(seen[0].Source, "Network");
        EXPECT_EQ(seen[0].UnitName, "interstitial-unit");
        EXPECT_EQ(seen[0].Currency, "USD");
        EXPECT_DOUBLE_EQ(seen[0].Value, 0.25);
    }
}

TEST(AdvertsService, ConsentIsStoredAndReadRefusedUntilAFlowEndsNotDenied) {
    AdvertsSdkData denied = Ready();
    denied.consentStatus = 2;
    AdvertsFixture f(denied);
    auto& store = engine::storage::DeviceStorage::Current().Store();
    EXPECT_FALSE(f.service->IsConsentAccepted());
    // The fallback of -1 tells a stored refusal, 0, from a missing entry.
    EXPECT_EQ(store.GetInt("consent", -1), 0);

    std::vector<bool> told;
    auto listening =
        f.service->OnConsentChangedEvent.Connect([&](bool accepted) { told.push_back(accepted); });
    AdvertsSdkData undefined = Ready();
    undefined.consentStatus = 0;  // undefined counts as accepted
    AdvertsSdk::Of(f.h.app).SetOutcomes(std::make_shared<AdvertsSdkData>(undefined));
    f.service->ShowChangeConsentFlow();
    // Still the old answer: the new one is taken over when the flow ends, in the next frame. The
    // listener is told once, and the refusal at start-up came before it was connected.
    EXPECT_FALSE(f.service->IsConsentAccepted());
    f.h.app.Step();
    EXPECT_TRUE(f.service->IsConsentAccepted());
    EXPECT_EQ(told, std::vector<bool>{true});
}

TEST(AdvertsService, AMissingConsentCountsAsAccepted) {
    harness::GameHarness h;
    // No answers are set and no frame is stepped, so the SDK's start-up has not ended and the
    // service answers without a consent from it.
    h.StartRoot();
    EXPECT_TRUE(h.Resolve<AdvertsService>()->IsConsentAccepted());
}

}  // namespace
