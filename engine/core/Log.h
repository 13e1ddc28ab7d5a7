#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* ToString(LogLevel level);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "[level] message" lines to standard error.
class StderrLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Keeps every entry so that tests can assert what was reported.
class CapturingLogSink final : public ILogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };

    void Write(LogLevel level, std::string_view message) override;

    std::vector<Entry> Entries() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

// Writes to the sink of the application being stepped, or to standard error when
// no application exists (start-up and tear-down).
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
};

// Inside a catch block: the exception being handled as "message (type)", or "an unknown error"
// for something that is not a std::exception. The type tells an assertion in our own code
// (engine::InvalidOperationException) from a library failure (std::bad_alloc) in the log.
std::string DescribeCurrentException();

// Inside a catch block: logs "<context> failed: <DescribeCurrentException()>" as an error. The
// one way the codebase reports an exception it swallows, so that every such line reads alike:
//   try { step(); } catch (...) { LogCurrentException("[routines] A routine"); }
void LogCurrentException(std::string_view context);

}  // namespace engine
