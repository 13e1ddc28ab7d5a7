/*
 * Runs the game's calls to the services server as HTTP requests with JSON bodies. A public method
 * builds its request on the caller's thread and hands the rest to Queue; on the worker, Call sends
 * it and the protocol parsers turn the reply into a result, or an exception that fails the task.
 * Session state (state, profile, player id, token) is shared between threads under _mutex, while
 * the HTTP client belongs to the worker alone. Initialization must have completed before signing
 * in, and the lobby and relay calls need the token that signing in stores.
 */
#include "engine/online/ServicesClient.h"

#include <httplib.h>

#include <cctype>

#include "engine/online/ServicesException.h"
#include "engine/online/ServicesProtocol.h"

namespace engine::online {

using nlohmann::json;

namespace {

constexpr const char* kShutDown = "The online services have shut down";
constexpr const char* kNotSignedIn = "The player is not signed in to the online services";
constexpr const char* kNotInitialized = "The online services are not initialized";

// Ids and codes become path segments: only characters that cannot change the path.
std::string Segment(const std::string& value, const char* what) {
    // Status 0 marks a refusal made here, before anything is sent. Callers use Segment inside
    // their queued work, so a bad id fails the task instead of throwing at the caller.
    if (value.empty() || value.size() > protocol::MaxIdLength)
        throw ServicesException(0, "bad_argument", std::string("The ") + what + " is empty or too long");
    for (char c : value)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            throw ServicesException(0, "bad_argument",
                                    std::string("The ") + what + " has characters it cannot have");
    return value;
}

}  // namespace

ServicesClient::ServicesClient(ServicesSettings settings, std::string credential,
                               std::shared_ptr<TaskScheduler> scheduler)
    : _settings(std::move(settings)), _credential(std::move(credential)), _scheduler(std::move(scheduler)) {
    // Reads the member, because the parameter has already been moved from.
    if (!protocol::IsValidCredential(_credential))
        throw ArgumentException("The device credential of the online services is malformed");
}

// Queued work holds a bare `this`, so the worker is ended while the members that work uses still
// exist.
ServicesClient::~ServicesClient() { Shutdown(); }

void ServicesClient::Shutdown() { _worker.Stop(); }

// The closure and this function hold copies of one completion source, so the task returned here is
// the one the worker completes. Whatever `work` throws is stored in the task, which is why the
// code run on the worker can report failures by throwing.
template <class T, class Work>
Task<T> ServicesClient::Queue(Work work) {
    TaskCompletionSource<T> source(_scheduler);
    _worker.Post([source, work = std::move(work)](bool cancelled) mutable {
        if (cancelled) {
            source.SetException(ServicesException(0, "shut_down", kShutDown));
            return;
        }
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                source.SetResult();
            } else {
                source.SetResult(work());
            }
        } catch (...) {
            source.SetException(std::current_exception());
        }
    });
    return source.GetTask();
}

// Looks only at whether a token is present, not at its expiry. It runs on the worker when the
// request is built, so a call queued before SignOut can still fail here with 401.
std::string ServicesClient::BearerToken() const {
    std::lock_guard lock(_mutex);
    if (_token.empty()) throw ServicesException(401, "unauthorized", kNotSignedIn);
    return _token;
}

// Takes _mutex through BearerToken when `authorized`, so it must not be called with _mutex held:
// the mutex is not recursive.
json ServicesClient::Call(const std::string& method, const std::string& path, const json* body,
                          bool authorized) {
    // The HTTP library builds shared parsing tables when its first client is made and on its
    // first request. Every client's first call takes one process-wide lock, which orders that
    // construction before any other client reads them (several applications in one process).
    static std::mutex firstCall;
    // Held from here until the first request has ended. If an exception leaves earlier, such as
    // BearerToken's, the lock is released and _warmedUp stays false, so the next call takes it
    // again.
    std::unique_lock warmUp(firstCall, std::defer_lock);
    if (!_warmedUp) warmUp.lock();
    // Kept for later calls so that they can reuse the connection.
    if (!_http) {
        _http = std::make_unique<httplib::Client>(_settings.address);
        _http->set_keep_alive(true);
        _http->set_tcp_nodelay(true);
        _http->set_connection_timeout(_settings.connectTimeout);
        _http->set_read_timeout(_settings.readTimeout);
        // Writing has no setting of its own and shares the read timeout.
        _http->set_write_timeout(_settings.readTimeout);
    }
    httplib::Headers headers;
    if (authorized) headers.emplace("Authorization", "Bearer " + BearerToken());
    // Text that is not valid UTF-8 gets replacement characters; with the default handler dump
    // would throw. Without a body the payload is empty.
    const std::string payload =
        body ? body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : std::string();
    // Any method other than GET, POST and PATCH is sent as DELETE, which carries no payload.
    auto send = [&] {
        return method == "GET"     ? _http->Get(path.c_str(), headers)
               : method == "POST"  ? _http->Post(path.c_str(), headers, payload, "application/json")
               : method == "PATCH" ? _http->Patch(path.c_str(), headers, payload, "application/json")
                                   : _http->Delete(path.c_str(), headers);
    };
    // A POST whose reply timed out is not repeated, since the server may already have created the
    // lobby.
    httplib::Result result = send();
    // Once more when the request surely did not take effect: no connection was made, or it was a
    // read (a kept-alive connection the server had just closed).
    if (!result && (result.error() == httplib::Error::Connection || method == "GET")) result = send();
    _warmedUp = true;
    if (warmUp.owns_lock()) warmUp.unlock();
    if (!result)
        throw ServicesException(0, "unreachable",
                                "Unable to reach the online services at " + _settings.address + " (" +
                                    httplib::to_string(result.error()) + ")");
    // From here on the server has answered, so exceptions carry its HTTP status instead of 0.
    const int status = result->status;
    if (status >= 200 && status < 300) {
        // A success without a body counts as an empty object, which suits calls that ignore the
        // reply; a parser that needs fields will refuse it.
        if (result->body.empty()) return json::object();
        try {
            return protocol::ParseObject(result->body);
        } catch (const ProtocolException& e) {
            throw ServicesException(status, "bad_reply",
                                    std::string("Malformed reply from the online services: ") + e.what());
        }
    }
    // The HTTP status is the one reported, not the status field inside the body. A body in another
    // form, such as a proxy's HTML page with 502, falls through to "http_error".
    if (auto error = protocol::ParseErrorReply(result->body))
        throw ServicesException(status, error->code, error->message);
    throw ServicesException(status, "http_error",
                            "The online services answered with HTTP status " + std::to_string(status));
}

// ---- core ----

ServicesState ServicesClient::GetState() const {
    std::lock_guard lock(_mutex);
    return _state;
}

// The state goes from Uninitialized to Initializing at once, then to Initialized when the health
// request succeeds, or back when it fails. Calling it again once initialized still sends the
// request, but a failure then leaves the state Initialized.
Task<void> ServicesClient::InitializeAsync() {
    {
        // The inner scope releases the lock before the work is queued.
        std::lock_guard lock(_mutex);
        if (_state == ServicesState::Uninitialized) _state = ServicesState::Initializing;
    }
    return Queue<void>([this] {
        try {
            Call("GET", "/v1/health", nullptr, false);
        } catch (...) {
            std::lock_guard lock(_mutex);
            if (_state == ServicesState::Initializing) _state = ServicesState::Uninitialized;
            throw;
        }
        std::lock_guard lock(_mutex);
        _state = ServicesState::Initialized;
    });
}

// ---- authentication ----

bool ServicesClient::IsSignedIn() const {
    std::lock_guard lock(_mutex);
    // An expired token counts as signed out here, although it stays stored.
    return !_token.empty() && std::chrono::steady_clock::now() < _tokenExpiry;
}

std::string ServicesClient::GetPlayerId() const {
    std::lock_guard lock(_mutex);
    return _playerId;
}

std::string ServicesClient::GetProfile() const {
    std::lock_guard lock(_mutex);
    return _profile;
}

void ServicesClient::SwitchProfile(const std::string& profile) {
    if (!protocol::IsValidProfileName(profile))
        throw ArgumentException("A profile name is 1 to 30 of A-Z a-z 0-9 _ -, got '" + profile + "'");
    std::lock_guard lock(_mutex);
    // Tests only for a stored token, so an expired one also blocks the change until SignOut clears
    // it.
    if (!_token.empty())
        throw InvalidOperationException("The profile cannot change while signed in; sign out first");
    _profile = profile;
}

// Purely local: no request is sent. The profile is kept for the next sign-in.
void ServicesClient::SignOut() {
    std::lock_guard lock(_mutex);
    _token.clear();
    _playerId.clear();
}

Task<void> ServicesClient::SignInAnonymouslyAsync() {
    // Needs a finished initialization, not just a started one. The refusal comes as a failed task,
    // so callers handle it like any other failure.
    if (GetState() != ServicesState::Initialized)
        return Task<void>::FromException(
            _scheduler, std::make_exception_ptr(ServicesException(0, "not_initialized", kNotInitialized)));
    return Queue<void>([this] {
        protocol::SignInRequest request{_credential, GetProfile()};
        const json body = protocol::ToJson(request);
        const json reply = Call("POST", "/v1/auth/anonymous", &body, false);
        protocol::SignInReply signedIn;
        try {
            // The whole reply is parsed before the session changes, so a malformed one leaves the
            // earlier player and token in place.
            signedIn = protocol::ParseSignInReply(reply);
        } catch (const ProtocolException& e) {
            throw ServicesException(200, "bad_reply",
                                    std::string("Malformed reply from the online services: ") + e.what());
        }
        std::lock_guard lock(_mutex);
        _playerId = signedIn.playerId;
        _token = signedIn.sessionToken;
        // Counted from the arrival of the reply on the steady clock, so changes to the system time
        // do not shift it: 3600 ends the session an hour from now.
        _tokenExpiry = std::chrono::steady_clock::now() + std::chrono::seconds(signedIn.expiresInSeconds);
    });
}

// ---- lobbies ----

namespace {

// Gives parsers' failures the same "bad_reply" form that Call uses. The status is fixed at 200
// because Call returns only the JSON of a successful reply.
template <class T, class Parse>
T Decode(const json& reply, Parse parse) {
    try {
        return parse(reply);
    } catch (const ProtocolException& e) {
        throw ServicesException(200, "bad_reply",
                                std::string("Malformed reply from the online services: ") + e.what());
    }
}

}  // namespace

Task<Lobby> ServicesClient::CreateLobbyAsync(const std::string& name, int32_t maxPlayers,
                                             const CreateLobbyOptions& options) {
    protocol::CreateLobbyRequest request{name, maxPlayers, options.isPrivate, options.player};
    // The JSON is made before queueing and owned by the closure, so the caller's name and options
    // need not outlive this call.
    return Queue<Lobby>([this, body = protocol::ToJson(request)] {
        return Decode<Lobby>(Call("POST", "/v1/lobbies", &body, true), protocol::ParseLobby);
    });
}

Task<Lobby> ServicesClient::JoinLobbyByCodeAsync(const std::string& lobbyCode,
                                                 const JoinLobbyByCodeOptions& options) {
    protocol::JoinLobbyRequest request{lobbyCode, options.player};
    // The code travels in the body, not the path, so it needs no Segment check.
    return Queue<Lobby>([this, body = protocol::ToJson(request)] {
        return Decode<Lobby>(Call("POST", "/v1/lobbies/join", &body, true), protocol::ParseLobby);
    });
}

Task<Lobby> ServicesClient::GetLobbyAsync(const std::string& lobbyId) {
    return Queue<Lobby>([this, lobbyId] {
        return Decode<Lobby>(Call("GET", "/v1/lobbies/" + Segment(lobbyId, "lobby id"), nullptr, true),
                             protocol::ParseLobby);
    });
}

Task<Lobby> ServicesClient::UpdateLobbyAsync(const std::string& lobbyId, const UpdateLobbyOptions& options) {
    protocol::UpdateLobbyRequest request{options.data};
    return Queue<Lobby>([this, lobbyId, body = protocol::ToJson(request)] {
        return Decode<Lobby>(Call("PATCH", "/v1/lobbies/" + Segment(lobbyId, "lobby id"), &body, true),
                             protocol::ParseLobby);
    });
}

Task<void> ServicesClient::DeleteLobbyAsync(const std::string& lobbyId) {
    return Queue<void>(
        [this, lobbyId] { Call("DELETE", "/v1/lobbies/" + Segment(lobbyId, "lobby id"), nullptr, true); });
}

Task<void> ServicesClient::RemovePlayerAsync(const std::string& lobbyId, const std::string& playerId) {
    return Queue<void>([this, lobbyId, playerId] {
        // Both ids are checked while the path is built, so a bad one stops the request from being
        // sent.
        Call("DELETE",
             "/v1/lobbies/" + Segment(lobbyId, "lobby id") + "/players/" + Segment(playerId, "player id"),
             nullptr, true);
    });
}

// ---- relay ----

Task<Allocation> ServicesClient::CreateAllocationAsync(int32_t maxConnections) {
    protocol::CreateAllocationRequest request{maxConnections};
    return Queue<Allocation>([this, body = protocol::ToJson(request)] {
        return Decode<Allocation>(Call("POST", "/v1/allocations", &body, true), protocol::ParseAllocation);
    });
}

Task<std::string> ServicesClient::GetJoinCodeAsync(const std::string& allocationId) {
    return Queue<std::string>([this, allocationId] {
        // The allocation is named by the path alone; the POST goes out with an empty payload.
        return Decode<std::string>(
            Call("POST", "/v1/allocations/" + Segment(allocationId, "allocation id") + "/joincode", nullptr,
                 true),
            protocol::ParseJoinCodeReply);
    });
}

Task<JoinAllocation> ServicesClient::JoinAllocationAsync(const std::string& joinCode) {
    protocol::JoinAllocationRequest request{joinCode};
    return Queue<JoinAllocation>([this, body = protocol::ToJson(request)] {
        return Decode<JoinAllocation>(Call("POST", "/v1/joins", &body, true), protocol::ParseJoinAllocation);
    });
}

}  // namespace engine::online
