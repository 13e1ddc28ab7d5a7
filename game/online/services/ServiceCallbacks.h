#pragma once

#include <exception>
#include <functional>
#include <string>

namespace game {

// The success and failure callbacks the online services take with each call; either may be
// empty (it is skipped).
using OnServiceComplete = std::function<void()>;
using OnServiceFailed = std::function<void(const std::string& message)>;
template <class T>
using OnServiceResult = std::function<void(const T& result)>;

// The fixed, not localised text for a call that ended without the state it should have made.
inline constexpr const char* UnknownErrorMessage = "Unknown Error";

// The message of a stored failure: the exception's text (the services' own message), or
// "Unknown Error" when there is none.
inline std::string MessageOf(const std::exception_ptr& error) {
    if (!error) return UnknownErrorMessage;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return *e.what() ? e.what() : UnknownErrorMessage;
    } catch (...) {
        return UnknownErrorMessage;
    }
}

}  // namespace game
