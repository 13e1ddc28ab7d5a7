#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The error kinds the game raises where its rules are broken. The message is part of
// the behaviour (tests and logs read it), so it is passed through unchanged.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#define ENGINE_DECLARE_EXCEPTION(Name) \
    class Name : public Exception {    \
    public:                            \
        using Exception::Exception;    \
    }

ENGINE_DECLARE_EXCEPTION(InvalidOperationException);
ENGINE_DECLARE_EXCEPTION(ArgumentException);
ENGINE_DECLARE_EXCEPTION(ArgumentNullException);
ENGINE_DECLARE_EXCEPTION(ArgumentOutOfRangeException);
ENGINE_DECLARE_EXCEPTION(NullReferenceException);
ENGINE_DECLARE_EXCEPTION(KeyNotFoundException);
ENGINE_DECLARE_EXCEPTION(FormatException);
ENGINE_DECLARE_EXCEPTION(ObjectDisposedException);
ENGINE_DECLARE_EXCEPTION(NotSupportedException);
ENGINE_DECLARE_EXCEPTION(IOException);

#undef ENGINE_DECLARE_EXCEPTION

}  // namespace engine
