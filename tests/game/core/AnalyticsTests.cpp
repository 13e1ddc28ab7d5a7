/*
 * Checks that analytics events reach the SDK once, in order and only with consent, around a
 * dependency check that completes on a worker thread. Until it completes, events wait in the
 * service's queue; the completion applies the last consent and then sends or drops them, and later
 * events go directly. All tests but the last use AnalyticsFixture and raise consent and
 * impressions by hand, while the last runs the whole root scope. HoldDependencyChecks keeps the
 * worker back and WaitForDependencyChecks waits for it, which has to happen before the arrived
 * lines can be taken as final.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/Adverts.h"
#include "engine/sdk/Analytics.h"
#include "engine/storage/DeviceStorage.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/analytics/AnalyticsService.h"
#include "harness/GameHarness.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

namespace {

using engine::sdk::AnalyticsSdk;
using engine::sdk::AnalyticsSdkData;
using game::AnalyticsService;
using game::EventParamType;
using game::Param;

// The exact line of an event without parameters: "after" gives {"event":"after","params":[]}. The
// name is not escaped, so it must not contain quotes or backslashes.
std::string Named(const std::string& name) { return R"({"event":")" + name + R"(","params":[]})"; }

// An analytics service over the stand-in SDK, built from an advert service that is never
// started, so that a test raises consent and impressions itself.
struct AnalyticsFixture {
    // Status 0 means the SDK is available. The outcome is set before Initialize, which starts the
    // check that reads it.
    explicit AnalyticsFixture(int32_t status = 0) {
        auto outcomes = std::make_shared<AnalyticsSdkData>();
        outcomes->dependencyStatus = status;
        sdk.SetOutcomes(outcomes);
        adverts = std::make_shared<game::AdvertsService>(std::make_shared<game::TimeScaleService>(),
                                                         std::make_shared<game::CoroutinesService>(nullptr),
                                                         std::make_shared<game::AdvertsServiceData>());
        service = std::make_shared<AnalyticsService>(adverts);
    }
    // A test may already have disposed or released the service, so the pointer is checked, and
    // Dispose has to bear a second call.
    ~AnalyticsFixture() {
        if (service) service->Dispose();
    }
    // The event lines that arrived, without the collection switches.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; a line such as {"collection":true} fails it.
        for (auto& line : sdk.Lines())
            if (line.rfind(R"({"event")", 0) == 0) events.push_back(line);
        return events;
    }
    // Declared first, since the SDK reference below is taken from this app and must not outlive
    // it.
    harness::TestApp t;
    AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
    std::shared_ptr<game::AdvertsService> adverts;
    std::shared_ptr<AnalyticsService> service;
};

TEST(AnalyticsService, EventsBeforeAndAfterTheCheckArriveOnceInOrderWhereverTheWorkerCompletes) {
    // A constant seed repeats the same choices in each test run; only the interleaving of the
    // threads varies.
    std::mt19937 random(19);
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        AnalyticsFixture f;
        // Raised before Initialize and still honoured, so the service listens to consent from its
        // construction on.
        f.adverts->OnConsentChangedEvent.Raise(true);
        // Has to come before Initialize starts the check. Otherwise the worker could complete
        // early and the queue would not hold the three events counted below.
        f.sdk.HoldDependencyChecks(true);
        f.service->Initialize();
        std::vector<std::string> expected;
        for (int i = 0; i < 3; ++i) {
            expected.push_back(Named("before" + std::to_string(i)));
            f.service->LogEvent("before" + std::to_string(i));
        }
        ASSERT_EQ(f.service->QueuedCount(), 3u);
        ASSERT_TRUE(f.sdk.Lines().empty());
        // The worker completes somewhere among these.
        f.sdk.HoldDependencyChecks(false);
        // Between 0 and 11 events are logged, with a yield before about half of them, so over 200
        // runs the completion falls before, among and after them. Order has to hold whether an
        // event was queued or sent directly.
        const int racing = static_cast<int>(random() % 12);
        for (int i = 0; i < racing; ++i) {
            if (random() % 2) std::this_thread::yield();
            expected.push_back(Named("racing" + std::to_string(i)));
            f.service->LogEvent("racing" + std::to_string(i));
        }
        f.sdk.WaitForDependencyChecks();
        // The completion is over by now, so this event takes the direct way and has to come after
        // whatever was queued.
        f.service->LogEvent("after");
        expected.push_back(Named("after"));
        ASSERT_EQ(f.Events(), expected);
        ASSERT_EQ(f.service->QueuedCount(), 0u);
    }
}

TEST(AnalyticsService, TheServiceMayGoWhileTheCheckRuns) {
    std::mt19937 random(7);
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE(run);
        AnalyticsFixture f;
        f.service->SetState(true);
        f.sdk.HoldDependencyChecks(true);
        f.service->Initialize();
        f.service->LogEvent("queued");
        // Even runs dispose of the service while the check is held back. Odd runs let the worker
        // go and yield up to 49 times first, so the disposal meets the completion at varying
        // moments.
        const bool releaseFirst = run % 2 == 1;
        if (releaseFirst) {
            f.sdk.HoldDependencyChecks(false);
            for (int spin = static_cast<int>(random() % 50); spin > 0; --spin) std::this_thread::yield();
        }
        f.service->Dispose();
        // Gives up the fixture's pointer as well, so the completion has to cope with a service
        // that no longer exists, not just a disposed one.
        f.service.reset();
        // Needed in the even runs, where the wait below would otherwise be for a check still held
        // back. In the odd runs it changes nothing.
        f.sdk.HoldDependencyChecks(false);
        f.sdk.WaitForDependencyChecks();
        const auto events = f.Events();
        if (releaseFirst)
            EXPECT_LE(events.size(), 1u);  // sent, or never: the completion found the service gone
        else
            EXPECT_TRUE(events.empty());
    }
}

TEST(AnalyticsService, AnUnavailableSdkDropsEveryEventAndEmptiesTheQueue) {
    for (int32_t status = 1; status <= 6; ++status) {
        SCOPED_TRACE(engine::sdk::ToString(static_cast<engine::sdk::DependencyStatus>(status)));
        AnalyticsFixture f(status);
        f.service->SetState(true);
        f.sdk.HoldDependencyChecks(true);
        f.service->Initialize();
        for (const char* name : {"a", "b", "c"}) f.service->LogEvent(name);
        f.sdk.HoldDependencyChecks(false);
        f.sdk.WaitForDependencyChecks();
        // Logged after the failed check, so the direct way is covered as well as the queue. The
        // switch after it must not write a collection line either.
        f.service->LogEvent("d");
        f.service->SetState(false);
        EXPECT_TRUE(f.sdk.Lines().empty());
        EXPECT_EQ(f.service->QueuedCount(), 0u);
    }
}

TEST(AnalyticsService, CollectionFollowsTheLastConsentFromTheCheckOn) {
    AnalyticsFixture f;
    f.sdk.HoldDependencyChecks(true);
    f.service->Initialize();
    // Neither consent produces a line while the check is held. The completion applies only the
    // last one, so a single {"collection":true} is written, ahead of the queued event.
    f.adverts->OnConsentChangedEvent.Raise(false);
    f.adverts->OnConsentChangedEvent.Raise(true);  // waits for the completion
    f.service->LogEvent("queued");
    EXPECT_TRUE(f.sdk.Lines().empty());
    f.sdk.HoldDependencyChecks(false);
    f.sdk.WaitForDependencyChecks();
    EXPECT_EQ(f.sdk.Lines(), (std::vector<std::string>{R"({"collection":true})", Named("queued")}));
    f.adverts->OnConsentChangedEvent.Raise(false);  // at once
    // Dropped without a line, because the consent just raised has already switched collection off.
    f.service->LogEvent("refused");
    EXPECT_EQ(f.sdk.Lines(), (std::vector<std::string>{R"({"collection":true})", Named("queued"),
                                                       R"({"collection":false})"}));
}

TEST(AnalyticsService, WithoutAConsentNothingIsCollected) {
    AnalyticsFixture f;
    // No consent is ever raised, so the completion switches collection off. The queued event is
    // dropped there and the later one when it is logged.
    f.service->Initialize();
    f.service->LogEvent("queued");
    f.sdk.WaitForDependencyChecks();
    f.service->LogEvent("direct");
    EXPECT_EQ(f.sdk.Lines(), (std::vector<std::string>{R"({"collection":false})"}));
}

TEST(AnalyticsService, ParametersReachTheSdkWithTheirKinds) {
    using Log = void (*)(AnalyticsService&);
    // The lambdas capture nothing and get the service as an argument, so a plain function pointer
    // can hold them.
    struct Case {
        const char* name;
        Log log;
        const char* params;
    };
    // A lone int keeps its 32 bits, while in a list it is sent as int64. The long is 1 << 33 =
    // 8589934592, too large for 32 bits, so a truncated value would show.
    const std::vector<Case> cases = {
        {"one double", [](AnalyticsService& s) { s.LogEvent("e", "p", 1.5); },
         R"([{"name":"p","type":"double","value":1.5}])"},
        {"one int", [](AnalyticsService& s) { s.LogEvent("e", "p", int32_t{7}); },
         R"([{"name":"p","type":"int32","value":7}])"},
        {"one long", [](AnalyticsService& s) { s.LogEvent("e", "p", int64_t{1} << 33); },
         R"([{"name":"p","type":"int64","value":8589934592}])"},
        {"one string", [](AnalyticsService& s) { s.LogEvent("e", "p", std::string("x")); },
         R"([{"name":"p","type":"string","value":"x"}])"},
        {"a list: ints as 64 bits",
         [](AnalyticsService& s) {
             s.LogEvent("e",
                        {Param("i", int32_t{-3}), Param("l", int64_t{4}), Param("d", 0.5), Param("s", "y")});
         },
         R"([{"name":"i","type":"int64","value":-3},{"name":"l","type":"int64","value":4},)"
         R"({"name":"d","type":"double","value":0.5},{"name":"s","type":"string","value":"y"}])"},
        {"a list: no kind and Parameters as strings",
         [](AnalyticsService& s) {
             // Only the name and the text are filled in and the kind keeps its default, so the
             // text has to arrive through the string fallback.
             Param none;  // a parameter of no kind
             none.ParameterName = "none";
             none.StringValue = "text";
             Param nested("nested", "n");
             // Built as a string and then relabelled, so the text "n" is still there to be sent.
             nested.ParameterType = EventParamType::Parameters;
             s.LogEvent("e", {none, nested});
         },
         R"([{"name":"none","type":"string","value":"text"},{"name":"nested","type":"string","value":"n"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsFixture f;
        f.service->SetState(true);
        f.service->Initialize();
        f.sdk.WaitForDependencyChecks();
        c.log(*f.service);
        // Events leaves out the collection line that the consent causes, so exactly one line is
        // expected.
        EXPECT_EQ(f.Events(),
                  std::vector<std::string>{std::string(R"({"event":"e","params":)") + c.params + "}"});
    }
}

TEST(AnalyticsService, AnAdvertImpressionBecomesAdImpressionWithSixParametersUntilDisposed) {
    AnalyticsFixture f;
    f.service->SetState(true);
    f.service->Initialize();
    f.sdk.WaitForDependencyChecks();
    // The fields stand in the order in which they are expected as parameters: platform, source,
    // unit name, format, currency and value.
    game::ImpressionEvent impression{"StandIn", "Network", "unit-1", "Rewarded", "USD", 0.25};
    f.adverts->OnAdImpressionEvent.Raise(impression);
    EXPECT_EQ(
        f.Events(),
        std::vector<std::string>{
            R"({"event":"ad_impression","params":[{"name":"ad_platform","type":"string","value":"StandIn"},)"
            R"({"name":"ad_source","type":"string","value":"Network"},)"
            R"({"name":"ad_unit_name","type":"string","value":"unit-1"},)"
            R"({"name":"ad_format","type":"string","value":"Rewarded"},)"
            R"({"name":"currency","type":"string","value":"USD"},)"
            R"({"name":"value","type":"double","value":0.25}]})"});
    // From here on neither signal is heard: the count stays at 1, and collection stays on although
    // a refusal is raised.
    f.service->Dispose();
    f.adverts->OnAdImpressionEvent.Raise(impression);
    f.adverts->OnConsentChangedEvent.Raise(false);
    EXPECT_EQ(f.Events().size(), 1u);
    EXPECT_TRUE(f.sdk.IsCollectionEnabled());
}

// The root scope starts analytics after adverts; the advert SDK's consent turns collection on,
// and a shown advert's paid impression lands in the data directory's file.
TEST(AnalyticsService, TheRootScopeWritesAnAdvertsImpressionToTheDataDirectory) {
    // Declared before the harness, so the harness is destroyed first and the directory outlasts
    // whatever still writes to it.
    harness::TempDirectory dir("analytics");
    harness::GameHarness h;
    // Opened before StartRoot, so that the directory is in place when analytics starts.
    engine::storage::DeviceStorage::Current().OpenFileStore(dir.Path());
    auto adverts = std::make_shared<engine::sdk::AdvertsSdkData>();
    adverts->consentStatus = 1;
    adverts->interstitialReady = true;
    adverts->showSeconds = 0.1f;
    engine::sdk::AdvertsSdk::Of(h.app).SetOutcomes(adverts);
    h.assets.Write("data/AdvertsServiceData",
                   R"({"type": "AdvertsServiceData", "fields": {"production": true}})");
    h.StartRoot();
    // The check is recorded during StartRoot itself, before any frame, and ahead of anything else
    // the SDK records.
    EXPECT_EQ(AnalyticsSdk::Of(h.app).Records().front(), "check");
    h.app.Step();  // the advert SDK's consent flow ends
    // Waits for the worker, so the impression that follows is logged with the check complete.
    AnalyticsSdk::Of(h.app).WaitForDependencyChecks();
    h.Resolve<game::AdvertsService>()->ShowInterstitial([] {});
    h.app.StepFrames(20);
    const std::string file = harness::TempDirectory::Read(dir / "analytics.jsonl");
    // Searches for a part of the text rather than comparing the whole file, so other lines may
    // stand around it.
    EXPECT_NE(file.find(R"({"collection":true})"), std::string::npos) << file;
    EXPECT_NE(
        file.find(
            R"({"event":"ad_impression","params":[{"name":"ad_platform","type":"string","value":"StandIn"})"),
        std::string::npos)
        << file;
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
