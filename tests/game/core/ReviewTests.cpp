/*
 * Drives the store review flow through the simulated review SDK and judges it by the SDK's log. A
 * test sets the outcomes of the coming calls, moves the calendar to a new day and steps frames;
 * the day change starts the flow, and the frames carry it from the token request to the launch.
 * Whole logs are compared, so an extra, absent or reordered call fails the test. The later tests
 * disturb a running flow with further days, disposal or destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/Review.h"
#include "game/core/review/CalendarService.h"
#include "game/core/review/ReviewService.h"
#include "harness/GameHarness.h"

namespace {

using engine::sdk::ReviewSdk;
using engine::sdk::ReviewSdkData;
using game::ReviewService;

// Zero means that the step succeeds. Another value makes it fail and shows up in the log: a
// request error of 2 gives "request failed 2".
ReviewSdkData Outcomes(int32_t requestError, int32_t launchError) {
    ReviewSdkData d;
    d.requestError = requestError;
    d.launchError = launchError;
    return d;
}

// A game scene's calendar and review service over the root scope's routine service.
struct ReviewFixture {
    ReviewFixture() {
        h.StartRoot();
        review = std::make_shared<ReviewService>(h.Resolve<game::CoroutinesService>(), calendar);
    }
    // The pointer can be empty, because one test drops the service itself, and Dispose can run
    // here a second time after a test has already called it.
    ~ReviewFixture() {
        if (review) review->Dispose();
    }
    void SetOutcomes(const ReviewSdkData& outcomes) {
        ReviewSdk::Of(h.app).SetOutcomes(std::make_shared<ReviewSdkData>(outcomes));
    }
    const std::vector<std::string>& Records() { return ReviewSdk::Of(h.app).Records(); }

    harness::GameHarness h;
    std::shared_ptr<game::CalendarService> calendar = std::make_shared<game::CalendarService>();
    std::shared_ptr<ReviewService> review;
};

TEST(ReviewService, NewDaysAskTheStoreUntilOnePromptSucceeds) {
    struct Day {
        int32_t day;
        ReviewSdkData outcomes;
    };
    struct Case {
        const char* name;
        std::vector<Day> days;
        std::vector<std::string> records;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"the first day asks nothing", {{1, Outcomes(0, 0)}}, {}, false},
        {"a successful prompt is the last",
         {{2, Outcomes(0, 0)}, {3, Outcomes(0, 0)}},
         {"request", "request gave token 1", "launch 1", "launched 1"},
         true},
        {"a failed request is retried at the next quota",
         {{2, Outcomes(2, 0)}, {3, Outcomes(0, 0)}},
         {"request", "request failed 2", "request", "request gave token 1", "launch 1", "launched 1"},
         true},
        {"a failed launch requests a new token next time",
         {{2, Outcomes(0, 1)}, {3, Outcomes(0, 0)}},
         {"request", "request gave token 1", "launch 1", "launch failed 1", "request", "request gave token 2",
          "launch 2", "launched 2"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own app and service: the token numbers start again at 1 and no
        // earlier success counts.
        ReviewFixture f;
        for (const auto& day : c.days) {
            // The outcomes must be in place before the day changes, since that change can start a
            // request.
            f.SetOutcomes(day.outcomes);
            f.calendar->SetDay(day.day);
            f.h.app.StepFrames(5);
        }
        EXPECT_EQ(f.Records(), c.records);
        EXPECT_EQ(f.review->IsComplete(), c.complete);
    }
}

TEST(ReviewService, TwoQuotasCloseTogetherStartOneFlow) {
    ReviewFixture f;
    f.SetOutcomes(Outcomes(0, 0));
    f.calendar->SetDay(2);
    f.calendar->SetDay(3);  // the request is in flight
    f.h.app.Step();
    f.calendar->SetDay(4);  // the launch is in flight
    f.h.app.StepFrames(5);
    EXPECT_EQ(f.Records(),
              (std::vector<std::string>{"request", "request gave token 1", "launch 1", "launched 1"}));
}

TEST(ReviewService, DisposingStopsTheFlowAndTheListening) {
    ReviewFixture f;
    f.SetOutcomes(Outcomes(0, 0));
    f.calendar->SetDay(2);
    f.review->Dispose();
    f.h.app.StepFrames(5);
    f.calendar->SetDay(3);
    f.h.app.StepFrames(5);
    // The request already made still reports its token, but no launch follows it, and day 3 adds
    // no second request.
    EXPECT_EQ(f.Records(), (std::vector<std::string>{"request", "request gave token 1"}));
    EXPECT_FALSE(f.review->IsComplete());
}

TEST(ReviewService, AServiceDestroyedMidFlowLeavesNoRoutineBehind) {
    ReviewFixture f;
    f.SetOutcomes(Outcomes(0, 0));
    f.calendar->SetDay(2);
    // Lets the service go without calling Dispose, so its destruction alone has to end the routine
    // and the listening. The calendar lives on and still announces day 3.
    f.review.reset();
    f.h.app.StepFrames(5);
    f.calendar->SetDay(3);
    EXPECT_EQ(f.Records(), (std::vector<std::string>{"request", "request gave token 1"}));
}

}  // namespace
