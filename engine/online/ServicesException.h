#pragma once

#include <string>

#include "engine/core/Exceptions.h"

namespace engine::online {

// A failed call of the online services. what() is the message the server gave (or the client's
// own, for a server it could not reach or a reply it could not read), so that callers can pass
// it on to the player unchanged. status is the HTTP status (0 when no reply came), code the
// server's short error code.
class ServicesException : public Exception {
public:
    ServicesException(int status, std::string code, const std::string& message)
        : Exception(message), _status(status), _code(std::move(code)) {}

    int Status() const { return _status; }
    const std::string& Code() const { return _code; }

private:
    int _status;
    std::string _code;
};

// Outside input (a request, a reply, a relay frame) that does not have the expected form.
class ProtocolException : public FormatException {
public:
    using FormatException::FormatException;
};

}  // namespace engine::online
