/*
 * Routes log messages to a sink and turns the exception being handled into readable text. The Log
 * helpers all pass through Log::Write, which picks the sink at each call, so output follows
 * whichever application is current. LogCurrentException joins its context to the text from
 * DescribeCurrentException and logs it as an error, so it belongs inside a catch block.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/core/Application.h"

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void StderrLogSink::Write(LogLevel level, std::string_view message) {
    // A string_view need not end in a null character, so the precision bounds how much is read.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

void CapturingLogSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(_mutex);
    _entries.push_back({level, std::string(message)});
}

std::vector<CapturingLogSink::Entry> CapturingLogSink::Entries() const {
    std::lock_guard lock(_mutex);
    // The copy is made while the lock is held, so the caller can walk it while other threads keep
    // writing.
    return _entries;
}

bool CapturingLogSink::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (const auto& e : _entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (const auto& e : _entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

size_t CapturingLogSink::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& e : _entries) n += e.level == level ? 1 : 0;
    return n;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    if (Application* app = Application::Current()) {
        app->GetLogSink().Write(level, message);
        return;
    }
    StderrLogSink fallback;
    fallback.Write(level, message);
}

}  // namespace engine

namespace engine {

namespace {

std::string CurrentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown";
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If
    // demangling fails, the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type->name());
}

}  // namespace

std::string DescribeCurrentException() {
    const std::exception_ptr current = std::current_exception();
    // Reached when no exception is being handled, such as a call from outside a catch block.
    if (!current) return "an unknown error";
    try {
        // Rethrowing lets the handlers below sort the exception by type, and it is again the
        // current one when CurrentExceptionTypeName asks. A std::runtime_error("x") gives "x
        // (std::runtime_error)"; a thrown int gives "an unknown error (int)".
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return std::string(e.what()) + " (" + CurrentExceptionTypeName() + ")";
    } catch (...) {
        return "an unknown error (" + CurrentExceptionTypeName() + ")";
    }
}

void LogCurrentException(std::string_view context) {
    Log::Error(std::string(context) + " failed: " + DescribeCurrentException());
}

}  // namespace engine
