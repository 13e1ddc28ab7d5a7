/*
 * Records analytics events as JSON lines, in memory and, once a dependency check has picked up a
 * data directory, in a file there. Each LogEvent overload turns its arguments into Param values
 * for Event, which formats the line and passes it to WriteLine if collection is on.
 * CheckDependenciesAsync fixes the check's outcome on the calling thread, then a worker sleeps,
 * waits out any hold and runs the completion. _mutex guards the collection flag, the file state
 * and both logs, while the thread list and the hold flag have a mutex each. Warnings are posted to
 * the application's dispatcher.
 */
#include "engine/sdk/Analytics.h"

#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/sdk/StandIn.h"
#include "engine/storage/DeviceStorage.h"

namespace engine::sdk {

namespace {

constexpr const char* OutcomesAddress = "data/sdk/AnalyticsSdk";

// Names and values come from the game and from other SDKs: text that is not valid UTF-8 is
// written with replacement characters rather than failing the line.
std::string Dump(const nlohmann::ordered_json& json) {
    // An indent of -1 keeps the object on one line, and false leaves non-ASCII text as UTF-8
    // instead of escaping it.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::Missing:
            return "Missing";
        case DependencyStatus::Disabled:
            return "Disabled";
        case DependencyStatus::Outdated:
            return "Outdated";
        case DependencyStatus::Updating:
            return "Updating";
        case DependencyStatus::Invalid:
            return "Invalid";
        case DependencyStatus::Other:
            return "Other";
    }
    // Reached when the outcomes hold a number outside the enum: a dependencyStatus of 9 is
    // reported as "Other".
    return "Other";
}

AnalyticsParameter AnalyticsParameter::Integer(std::string name, int64_t value) {
    AnalyticsParameter p(std::move(name), Kind::Integer);
    p._integer = value;
    return p;
}

AnalyticsParameter AnalyticsParameter::Floating(std::string name, double value) {
    AnalyticsParameter p(std::move(name), Kind::Floating);
    p._floating = value;
    return p;
}

AnalyticsParameter AnalyticsParameter::String(std::string name, std::string value) {
    AnalyticsParameter p(std::move(name), Kind::String);
    p._string = std::move(value);
    return p;
}

AnalyticsSdk::AnalyticsSdk(Application& app) : _app(app) {}

AnalyticsSdk::~AnalyticsSdk() {
    // The hold goes first, since a held worker would never finish and the join would not return.
    // Joining here keeps the members the workers use alive until they end; destroying a joinable
    // std::thread would also terminate the program.
    HoldDependencyChecks(false);
    WaitForDependencyChecks();
}

AnalyticsSdk& AnalyticsSdk::Of(Application& app) { return app.Module<AnalyticsSdk>(); }

const AnalyticsSdkData& AnalyticsSdk::Outcomes() {
    if (!_outcomes) _outcomes = LoadOutcomes<AnalyticsSdkData>(_app, OutcomesAddress, "analytics");
    return *_outcomes;
}

void AnalyticsSdk::SetOutcomes(std::shared_ptr<AnalyticsSdkData> outcomes) {
    // Passing null makes the next Outcomes() call load the asset or the defaults again.
    _outcomes = std::move(outcomes);
}

void AnalyticsSdk::CheckDependenciesAsync(std::function<void(DependencyStatus)> onComplete) {
    const AnalyticsSdkData& outcomes = Outcomes();
    const auto status = static_cast<DependencyStatus>(outcomes.dependencyStatus);
    const auto wait =
        std::chrono::duration<double>(outcomes.checkSeconds > 0.0f ? outcomes.checkSeconds : 0.0);
    const std::filesystem::path directory = _app.Module<storage::DeviceStorage>().DataDirectory();
    {
        std::lock_guard lock(_mutex);
        const std::filesystem::path file = directory.empty() ? std::filesystem::path() : directory / FileName;
        // A changed directory closes the old file and allows writing to be tried again; WriteLine
        // opens the new one with its first line. The same directory keeps the open stream and any
        // earlier failure.
        if (file != _file) {
            _out.close();
            _writeFailed = false;
            _file = file;
        }
        _records.emplace_back("check");
    }
    std::lock_guard threads(_checksMutex);
    _checks.emplace_back([this, status, wait, onComplete = std::move(onComplete)] {
        if (wait.count() > 0.0) std::this_thread::sleep_for(wait);
        {
            std::unique_lock hold(_holdMutex);
            _holdChanged.wait(hold, [this] { return !_hold; });
        }
        {
            // Recorded before the completion runs, so its events come after this entry. Both locks
            // are released by then, which lets the completion call LogEvent without deadlocking.
            std::lock_guard lock(_mutex);
            _records.push_back(std::string("checked ") + ToString(status));
        }
        if (!onComplete) return;
        try {
            onComplete(status);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it becomes a
            // warning.
            ReportLater("[sdk] The analytics dependency check's completion failed: " +
                        DescribeCurrentException());
        }
    });
}

void AnalyticsSdk::WaitForDependencyChecks() {
    std::vector<std::thread> running;
    {
        std::lock_guard threads(_checksMutex);
        // Taken out under the lock and joined without it. A completion must not call this, as its
        // thread could end up joining itself.
        running.swap(_checks);
    }
    for (auto& thread : running) thread.join();
}

void AnalyticsSdk::HoldDependencyChecks(bool hold) {
    {
        std::lock_guard lock(_holdMutex);
        _hold = hold;
    }
    _holdChanged.notify_all();
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    nlohmann::ordered_json line;
    line["collection"] = enabled;
    // The flag and its line change under one lock, so events from other threads fall wholly before
    // or after the switch. The line is written even when collection goes off.
    std::lock_guard lock(_mutex);
    _collect = enabled;
    WriteLine(Dump(line));
}

bool AnalyticsSdk::IsCollectionEnabled() const {
    std::lock_guard lock(_mutex);
    return _collect;
}

void AnalyticsSdk::LogEvent(const std::string& name) { Event(name, {}); }

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, double value) {
    Event(name, {Param{parameterName, "double", 0, value, {}}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, int32_t value) {
    Event(name, {Param{parameterName, "int32", value, 0.0, {}}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    Event(name, {Param{parameterName, "int64", value, 0.0, {}}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName,
                            const std::string& value) {
    Event(name, {Param{parameterName, "string", 0, 0.0, value}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    std::vector<Param> params;
    params.reserve(parameters.size());
    for (const auto& p : parameters) {
        switch (p.GetKind()) {
            case AnalyticsParameter::Kind::Integer:
                params.push_back({p.Name(), "int64", p.IntegerValue(), 0.0, {}});
                break;
            case AnalyticsParameter::Kind::Floating:
                params.push_back({p.Name(), "double", 0, p.FloatingValue(), {}});
                break;
            case AnalyticsParameter::Kind::String:
                params.push_back({p.Name(), "string", 0, 0.0, p.StringValue()});
                break;
        }
    }
    Event(name, params);
}

void AnalyticsSdk::Event(const std::string& name, const std::vector<Param>& params) {
    nlohmann::ordered_json line;
    line["event"] = name;
    line["params"] = nlohmann::ordered_json::array();
    for (const auto& p : params) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        entry["type"] = p.type;
        // A string_view compares the text, where comparing const char* values would compare
        // addresses. Both "int32" and "int64" reach the last branch, as their values share the
        // 64-bit field.
        const std::string_view type = p.type;
        if (type == "string")
            entry["value"] = p.string;
        else if (type == "double")
            entry["value"] = p.floating;  // not finite: written as null
        else
            entry["value"] = p.integer;
        line["params"].push_back(std::move(entry));
    }
    std::string text = Dump(line);
    std::lock_guard lock(_mutex);
    if (!_collect) {
        _records.push_back("dropped " + name);
        return;
    }
    WriteLine(std::move(text));
}

void AnalyticsSdk::WriteLine(std::string line) {
    // Called with _mutex held.
    _records.push_back(line);
    // _file is empty until a check finds a data directory; lines logged before that stay in memory
    // and are not written later.
    if (!_file.empty() && !_writeFailed) {
        if (!_out.is_open()) _out.open(_file, std::ios::out | std::ios::app | std::ios::binary);
        if (_out.is_open()) {
            _out << line << '\n';
            // Flushed per line so a failed write shows in the stream state tested next.
            _out.flush();
        }
        if (!_out.is_open() || !_out) {
            // Reported once; the lines are still kept in memory.
            _writeFailed = true;
            ReportLater("[sdk] Unable to write " + _file.string() + "; analytics lines are no longer saved");
        }
    }
    _lines.push_back(std::move(line));
}

void AnalyticsSdk::ReportLater(std::string message) {
    // Any thread: the log belongs to the main thread.
    _app.Dispatcher().Post([message = std::move(message)] { Log::Warning(message); });
}

std::vector<std::string> AnalyticsSdk::Lines() const {
    // Returned as a copy, because another thread may append as soon as the lock is released.
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> AnalyticsSdk::Records() const {
    std::lock_guard lock(_mutex);
    return _records;
}

}  // namespace engine::sdk
