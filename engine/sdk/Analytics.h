#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/sdk/AnalyticsSdkData.h"

namespace engine::sdk {

// The outcome of the analytics SDK's dependency check: available, or why it cannot be used.
enum class DependencyStatus : int32_t {
    Available = 0,
    Missing = 1,
    Disabled = 2,
    Outdated = 3,
    Updating = 4,
    Invalid = 5,
    Other = 6,
};

const char* ToString(DependencyStatus status);

// One named parameter of an analytics event: a 64-bit integer, a double or a string.
class AnalyticsParameter {
public:
    enum class Kind : uint8_t { Integer, Floating, String };

    static AnalyticsParameter Integer(std::string name, int64_t value);
    static AnalyticsParameter Floating(std::string name, double value);
    static AnalyticsParameter String(std::string name, std::string value);

    const std::string& Name() const { return _name; }
    Kind GetKind() const { return _kind; }
    int64_t IntegerValue() const { return _integer; }
    double FloatingValue() const { return _floating; }
    const std::string& StringValue() const { return _string; }

private:
    AnalyticsParameter(std::string name, Kind kind) : _name(std::move(name)), _kind(kind) {}

    std::string _name;
    Kind _kind;
    int64_t _integer = 0;
    double _floating = 0.0;
    std::string _string;
};

// The platform's analytics SDK of one application, as a stand-in. Nothing is sent anywhere:
// what would be sent is written, one JSON object per line, to "analytics.jsonl" in the device
// storage's data directory (nothing is written when it has none, as with the in-memory store),
// and kept in Lines(); every request is kept in Records().
//
// Like the device's SDK it may be called from any thread: the dependency check completes on a
// worker thread of its own, and its completion usually logs from there while the main thread
// goes on logging. One lock serialises the calls, so lines never interleave. The worker threads
// are joined when the SDK goes (with its application), so a completion never outlives it.
class AnalyticsSdk {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit AnalyticsSdk(Application& app);
    ~AnalyticsSdk();
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    static AnalyticsSdk& Of(Application& app);

    // The answers; loaded from "data/sdk/AnalyticsSdk" on first use unless set. Main thread.
    const AnalyticsSdkData& Outcomes();
    void SetOutcomes(std::shared_ptr<AnalyticsSdkData> outcomes);

    // Starts the dependency check (main thread). `onComplete` runs on a worker thread with the
    // status the outcomes give, after their real seconds. The output file's folder is the data
    // directory the device storage has at this moment.
    void CheckDependenciesAsync(std::function<void(DependencyStatus)> onComplete);
    // Waits for every check started so far to complete (tests, and a program that wants its
    // queued events out before it ends).
    void WaitForDependencyChecks();
    // While held, checks that are due wait before completing; releasing lets them complete on
    // their threads. Lets a test log events that surely come before a completion, then race
    // the rest against it. Going away releases the hold.
    void HoldDependencyChecks(bool hold);

    // Collection is off until switched on; while it is off logged events are dropped. Each call
    // writes the line {"collection":true} or {"collection":false}.
    void SetAnalyticsCollectionEnabled(bool enabled);
    bool IsCollectionEnabled() const;

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName, double value);
    void LogEvent(const std::string& name, const std::string& parameterName, int32_t value);
    void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

    // The lines written (or that would be written without a data directory), in order.
    std::vector<std::string> Lines() const;
    // Every request in order: "check", "checked <status>", the lines, "dropped <event>".
    std::vector<std::string> Records() const;

private:
    struct Param {
        std::string name;
        const char* type;
        int64_t integer = 0;
        double floating = 0.0;
        std::string string;
    };
    void Event(const std::string& name, const std::vector<Param>& params);
    void WriteLine(std::string line);
    void ReportLater(std::string message);

    Application& _app;
    std::shared_ptr<AnalyticsSdkData> _outcomes;

    // The running checks; only the main thread starts and joins them.
    std::mutex _checksMutex;
    std::vector<std::thread> _checks;
    std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    bool _hold = false;

    mutable std::mutex _mutex;
    bool _collect = false;
    std::filesystem::path _file;
    std::ofstream _out;
    bool _writeFailed = false;
    std::vector<std::string> _lines;
    std::vector<std::string> _records;
};

}  // namespace engine::sdk
