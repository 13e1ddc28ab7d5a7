/*
 * Drives the review SDK through a test app whose frames are stepped by hand, checking how requests
 * and launches complete. Outcomes set on the SDK choose the errors and delays, the manager starts
 * the calls, and their results become readable after the app steps. A successful request yields a
 * token, which a launch then uses up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/Review.h"
#include "harness/TestApp.h"

namespace {

using engine::sdk::ReviewError;
using engine::sdk::ReviewSdk;
using engine::sdk::ReviewSdkData;

struct ReviewFixture {
    explicit ReviewFixture(ReviewSdkData outcomes = {}) {
        // Runs after the member initialisers, so the manager already exists when the outcomes are
        // set; calls made later still follow them.
        sdk.SetOutcomes(std::make_shared<ReviewSdkData>(outcomes));
    }
    harness::TestApp t;
    // Declaration order matters: the SDK is looked up from the app and the manager is created from
    // the SDK, and destruction runs the other way.
    ReviewSdk& sdk = ReviewSdk::Of(t.app);
    std::unique_ptr<engine::sdk::ReviewManager> manager = sdk.CreateManager();
};

TEST(ReviewSdk, ARequestCompletesOnALaterFrameWithATokenOrItsError) {
    for (int32_t error : {0, 1, 2}) {
        SCOPED_TRACE(error);
        ReviewSdkData outcomes;
        outcomes.requestError = error;
        ReviewFixture f(outcomes);
        auto request = f.manager->RequestReviewFlow();
        EXPECT_FALSE(request->IsDone());
        f.t.app.Step();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(static_cast<int32_t>(request->GetError()), error);
        EXPECT_EQ(request->GetResult() != nullptr, error == 0);
    }
}

TEST(ReviewSdk, StepsWaitTheirRealSeconds) {
    ReviewSdkData outcomes;
    outcomes.requestSeconds = 0.04f;  // done in the third frame of 1/60 s
    ReviewFixture f(outcomes);
    auto request = f.manager->RequestReviewFlow();
    // Two frames add up to about 0.033 s, short of 0.04; the third brings it to 0.05.
    f.t.app.StepFrames(2);
    EXPECT_FALSE(request->IsDone());
    f.t.app.Step();
    EXPECT_TRUE(request->IsDone());
}

TEST(ReviewSdk, ATokenLaunchesOnceAndOnlyIfThisStoreGaveIt) {
    ReviewFixture f;
    auto request = f.manager->RequestReviewFlow();
    f.t.app.Step();
    auto token = request->GetResult();
    ASSERT_NE(token, nullptr);

    auto first = f.manager->LaunchReviewFlow(token);
    auto again = f.manager->LaunchReviewFlow(token);
    auto none = f.manager->LaunchReviewFlow(nullptr);
    auto forged =
        f.manager->LaunchReviewFlow(std::make_shared<engine::sdk::ReviewInfo>(engine::sdk::ReviewInfo{99}));
    f.t.app.Step();
    EXPECT_EQ(first->GetError(), ReviewError::None);
    EXPECT_EQ(again->GetError(), ReviewError::InvalidToken);
    EXPECT_EQ(none->GetError(), ReviewError::InvalidToken);
    EXPECT_EQ(forged->GetError(), ReviewError::InvalidToken);
    // The four calls are logged before any result, and results follow in call order. A null token
    // is logged as 0.
    EXPECT_EQ(f.sdk.Records(),
              (std::vector<std::string>{"request", "request gave token 1", "launch 1", "launch 1", "launch 0",
                                        "launch 99", "launched 1", "launch failed 3", "launch failed 3",
                                        "launch failed 3"}));
}

TEST(ReviewSdk, AFailedLaunchStillSpendsItsToken) {
    ReviewSdkData outcomes;
    outcomes.launchError = 4;
    ReviewFixture f(outcomes);
    auto request = f.manager->RequestReviewFlow();
    f.t.app.Step();
    auto launch = f.manager->LaunchReviewFlow(request->GetResult());
    f.t.app.Step();
    EXPECT_EQ(launch->GetError(), ReviewError::Internal);
    // Default outcomes let a launch succeed, so the retry's InvalidToken comes from the spent
    // token and not from the configured error 4.
    f.sdk.SetOutcomes(std::make_shared<ReviewSdkData>());
    auto retry = f.manager->LaunchReviewFlow(request->GetResult());
    f.t.app.Step();
    EXPECT_EQ(retry->GetError(), ReviewError::InvalidToken);
}

}  // namespace
