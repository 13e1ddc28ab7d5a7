/*
 * Drives the analytics SDK through a test application: events become JSON lines held in memory
 * and, once a data folder is known, appended to analytics.jsonl. Events count only while
 * collection is on, and each switch call writes a line of its own. The folder is picked up during
 * CheckDependenciesAsync, so the file tests open the store and run a check before they enable
 * collection. Checks complete on another thread; tests hold, release and wait for them to fix the
 * order, and an exception thrown there is reported by a later Step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/Analytics.h"
#include "engine/storage/DeviceStorage.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

namespace {

using engine::sdk::AnalyticsParameter;
using engine::sdk::AnalyticsSdk;
using engine::sdk::AnalyticsSdkData;
using engine::sdk::DependencyStatus;

// Marks a last piece that lacks its newline, so a half-written line cannot pass for a whole one:
// "a\nb" gives "a" and "b<no newline>". Text that ends in a newline adds no empty entry.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start) + "<no newline>");
    return lines;
}

TEST(AnalyticsSdk, WritesEachEventAsOneLineWithTypedParametersInOrder) {
    using Log = void (*)(AnalyticsSdk&);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; all that a case sends
        // stands in its own body.
        Log log;
        const char* line;
    };
    // Lines are compared character for character, so field order and number format count. The
    // 64-bit case uses 1 << 40, which does not fit in 32 bits, and the stray byte of the last case
    // comes out as the three-byte UTF-8 replacement character.
    const std::vector<Case> cases = {
        {"name alone", [](AnalyticsSdk& s) { s.LogEvent("main"); }, R"({"event":"main","params":[]})"},
        {"double", [](AnalyticsSdk& s) { s.LogEvent("e", "v", 0.25); },
         R"({"event":"e","params":[{"name":"v","type":"double","value":0.25}]})"},
        {"32-bit int", [](AnalyticsSdk& s) { s.LogEvent("e", "v", int32_t{-7}); },
         R"({"event":"e","params":[{"name":"v","type":"int32","value":-7}]})"},
        {"64-bit int", [](AnalyticsSdk& s) { s.LogEvent("e", "v", int64_t{1} << 40); },
         R"({"event":"e","params":[{"name":"v","type":"int64","value":1099511627776}]})"},
        {"string", [](AnalyticsSdk& s) { s.LogEvent("player", "action", std::string("dead")); },
         R"({"event":"player","params":[{"name":"action","type":"string","value":"dead"}]})"},
        {"list",
         [](AnalyticsSdk& s) {
             // Integer writes int64 even for a value as small as 3; only the direct int32_t
             // overload above yields int32.
             s.LogEvent("sell", {AnalyticsParameter::String("action", "sell"),
                                 AnalyticsParameter::Integer("count", 3),
                                 AnalyticsParameter::Integer("value_int", 120)});
         },
         R"({"event":"sell","params":[{"name":"action","type":"string","value":"sell"},)"
         R"({"name":"count","type":"int64","value":3},{"name":"value_int","type":"int64","value":120}]})"},
        {"list with a double and quotes",
         [](AnalyticsSdk& s) {
             // The whole number keeps its decimal point, 2.0, so it still reads as a double, and
             // the quote inside the string is escaped.
             s.LogEvent("e",
                        {AnalyticsParameter::Floating("d", 2.0), AnalyticsParameter::String("s", "a\"b")});
         },
         R"({"event":"e","params":[{"name":"d","type":"double","value":2.0},)"
         R"({"name":"s","type":"string","value":"a\"b"}]})"},
        // Text from elsewhere that is not UTF-8 still makes a line.
        {"invalid UTF-8", [](AnalyticsSdk& s) { s.LogEvent("e", "v", std::string("a\xff")); },
         "{\"event\":\"e\",\"params\":[{\"name\":\"v\",\"type\":\"string\",\"value\":\"a\xEF\xBF\xBD\"}]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app for each case keeps earlier lines out of the exact comparison, which expects
        // the switch line and one event.
        harness::TestApp t;
        AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
        sdk.SetAnalyticsCollectionEnabled(true);
        c.log(sdk);
        EXPECT_EQ(sdk.Lines(), (std::vector<std::string>{R"({"collection":true})", c.line}));
    }
}

TEST(AnalyticsSdk, AppendsFlushedLinesToTheDataDirectoryOnlyWhileCollecting) {
    harness::TempDirectory dir("analytics");
    // An existing line shows that the SDK appends to the file instead of truncating it.
    dir.Write("data/analytics.jsonl", "{\"earlier\":1}\n");
    harness::TestApp t;
    // Must come before the check below, which reads the data folder from this store.
    engine::storage::DeviceStorage::Current().OpenFileStore(dir / "data");
    AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
    sdk.SetOutcomes(std::make_shared<AnalyticsSdkData>());
    sdk.CheckDependenciesAsync(nullptr);  // the file's folder is taken here
    sdk.LogEvent("before");               // collection starts off
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("on");
    // Flushed per line: readable while the SDK still holds the file open.
    EXPECT_EQ(SplitLines(harness::TempDirectory::Read(dir / "data/analytics.jsonl")),
              (std::vector<std::string>{R"({"earlier":1})", R"({"collection":true})",
                                        R"({"event":"on","params":[]})"}));
    sdk.SetAnalyticsCollectionEnabled(false);
    sdk.LogEvent("off");
    // Switching off when already off still writes a line, hence the two false entries at the end.
    sdk.SetAnalyticsCollectionEnabled(false);
    EXPECT_EQ(SplitLines(harness::TempDirectory::Read(dir / "data/analytics.jsonl")),
              (std::vector<std::string>{R"({"earlier":1})", R"({"collection":true})",
                                        R"({"event":"on","params":[]})", R"({"collection":false})",
                                        R"({"collection":false})"}));
    // Dropped events leave no line, but each leaves a "dropped" record with its name, so a test
    // can tell a refused event from one never sent.
    const auto records = sdk.Records();
    EXPECT_EQ(std::count(records.begin(), records.end(), "dropped before"), 1);
    EXPECT_EQ(std::count(records.begin(), records.end(), "dropped off"), 1);
}

TEST(AnalyticsSdk, WritesNoFileWithoutADataDirectory) {
    harness::TempDirectory dir("analytics");
    // Puts the working directory back even if the test leaves early. It is declared after dir and
    // so destroyed before it, which means the process has left the folder by the time dir is torn
    // down.
    struct RestoreWorkingDirectory {
        std::filesystem::path was = std::filesystem::current_path();
        ~RestoreWorkingDirectory() { std::filesystem::current_path(was); }
    } restore;
    // A file opened by a relative path would land here, so the empty folder at the end also rules
    // out a fallback to the working directory.
    std::filesystem::current_path(dir.Path());
    harness::TestApp t;
    AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
    sdk.SetOutcomes(std::make_shared<AnalyticsSdkData>());
    sdk.CheckDependenciesAsync(nullptr);
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("kept");
    EXPECT_EQ(sdk.Lines().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(AnalyticsSdk, AFileThatCannotBeWrittenIsReportedOnceAndTheLinesAreKept) {
    harness::TempDirectory dir("analytics");
    harness::TestApp t;
    engine::storage::DeviceStorage::Current().OpenFileStore(dir / "data");
    // A directory under the file's name makes opening it for writing fail without any change to
    // permissions.
    std::filesystem::create_directories(dir / "data/analytics.jsonl");  // a folder where the file goes
    AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
    sdk.SetOutcomes(std::make_shared<AnalyticsSdkData>());
    sdk.CheckDependenciesAsync(nullptr);
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("a");
    sdk.LogEvent("b");
    t.app.Step();
    // The switch line and two events make three. All of them stay in memory although none reached
    // the disk, and the failures share one warning.
    EXPECT_EQ(sdk.Lines().size(), 3u);
    EXPECT_EQ(t.log->Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(t.log->Contains("Unable to write"));
}

TEST(AnalyticsSdk, TheDependencyCheckCompletesOnAWorkerThreadWithTheStatusOfItsOutcomes) {
    for (int32_t status = 0; status <= 6; ++status) {
        SCOPED_TRACE(status);
        harness::TestApp t;
        AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
        auto outcomes = std::make_shared<AnalyticsSdkData>();
        outcomes->dependencyStatus = status;
        sdk.SetOutcomes(outcomes);
        // -1 lies outside the statuses tried, so it can only mean that the completion has not run.
        std::atomic<int32_t> seen{-1};
        std::thread::id completedOn;
        // The hold is set before the check starts. Otherwise the worker could finish first and the
        // test for -1 would depend on timing.
        sdk.HoldDependencyChecks(true);
        sdk.CheckDependenciesAsync([&](DependencyStatus s) {
            // The plain thread id is written before the atomic. Once the main thread reads the
            // status from seen, the id is visible to it as well.
            completedOn = std::this_thread::get_id();
            seen = static_cast<int32_t>(s);
        });
        EXPECT_EQ(seen.load(), -1);  // held
        sdk.HoldDependencyChecks(false);
        // Releasing the hold only lets the worker go on; this wait is what guarantees that the
        // completion has run before the results are read.
        sdk.WaitForDependencyChecks();
        EXPECT_EQ(seen.load(), status);
        EXPECT_NE(completedOn, std::this_thread::get_id());
        EXPECT_EQ(sdk.Records(),
                  (std::vector<std::string>{
                      "check", std::string("checked ") +
                                   engine::sdk::ToString(static_cast<DependencyStatus>(status))}));
    }
}

TEST(AnalyticsSdk, AnApplicationThatEndsWhileACheckIsHeldStillEnds) {
    // Lives outside the inner block, so the completion can still write to it while the app shuts
    // down.
    std::atomic<bool> completed{false};
    {
        harness::TestApp t;
        AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
        sdk.SetOutcomes(std::make_shared<AnalyticsSdkData>());
        // The test never lifts this hold. Ending the app at the closing brace has to release the
        // check and let its completion finish, or the test would hang or leave completed false.
        sdk.HoldDependencyChecks(true);
        // Capturing sdk by reference relies on the completion running before the SDK is torn down.
        sdk.CheckDependenciesAsync([&sdk, &completed](DependencyStatus) {
            // The SDK is still whole while its completion runs.
            sdk.SetAnalyticsCollectionEnabled(true);
            sdk.LogEvent("late");
            completed = true;
        });
    }
    EXPECT_TRUE(completed.load());
}

TEST(AnalyticsSdk, ACompletionThatThrowsIsReportedOnTheMainThread) {
    harness::TestApp t;
    AnalyticsSdk& sdk = AnalyticsSdk::Of(t.app);
    sdk.SetOutcomes(std::make_shared<AnalyticsSdkData>());
    sdk.CheckDependenciesAsync([](DependencyStatus) { throw std::runtime_error("boom"); });
    sdk.WaitForDependencyChecks();
    // After the wait the exception has been caught on the worker but not yet logged. The Step that
    // follows, on the main thread, is what reports it.
    EXPECT_FALSE(t.log->Contains("boom"));
    t.app.Step();
    EXPECT_TRUE(t.log->Contains("boom"));
}

}  // namespace
