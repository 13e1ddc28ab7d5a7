/*
 * Answers the HTTP API for sign-in, lobbies and relay allocations, and tells the relay which peers
 * to admit. Handle matches the route, checks the session token and its request budget, then passes
 * the parsed body to one handler; the relay side enters through RelayBind, RelayHostLeft and
 * AllocationAlive. Sessions, lobbies and allocations live in maps guarded by one mutex, while
 * player identities go through the player store. Several maps index the same records by id or
 * code, so entries must be added and erased together. Timed-out records are removed by a sweep
 * that runs inside ordinary calls.
 */
#include "ServicesCore.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "Sha256.h"
#include "engine/online/SecureRandom.h"
#include "engine/online/ServicesException.h"
#include "engine/online/ServicesProtocol.h"

namespace services {

using engine::online::AllocationIdBytes;
using engine::online::ProtocolException;
using engine::online::relay::RefusalReason;
using nlohmann::json;
namespace protocol = engine::online::protocol;

namespace {

// For ten minutes a lobby that has ended answers 410 with the reason instead of a plain 404.
constexpr int64_t kTombstoneLifetimeMs = 10 * 60 * 1000;
// Counts entries, not lobbies: Bury stores two for each lobby, so the cap is reached at 5000 ended
// lobbies.
constexpr size_t kMaxTombstones = 10000;
constexpr int64_t kSweepIntervalMs = 250;

// Text from outside (a path) may be any bytes: invalid UTF-8 becomes U+FFFD instead of throwing.
HttpResponse Reply(int status, const json& body) {
    return HttpResponse{status, body.dump(-1, ' ', false, json::error_handler_t::replace)};
}

HttpResponse Error(int status, const std::string& code, const std::string& message) {
    return Reply(status, protocol::ToJson(protocol::ErrorReply{status, code, message}));
}

// Cuts off the query and drops empty segments, so "/v1//lobbies/?a=1" gives "v1" and "lobbies".
// Nothing is percent-decoded: segments are compared and used as ids exactly as they arrive.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    const std::string clean = path.substr(0, path.find('?'));
    while (start <= clean.size()) {
        const size_t slash = clean.find('/', start);
        const size_t end = slash == std::string::npos ? clean.size() : slash;
        if (end > start) parts.push_back(clean.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Lets a player type a code in lower case. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string NormalizeCode(std::string code) {
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

std::string NewId() { return engine::online::SecureRandomToken(15); }

std::vector<uint8_t> NewBytes(size_t count) { return engine::online::SecureRandomBytes(count); }

// The text form is the key of the allocation maps. RelayBind turns the bytes a peer presents into
// text with the same AllocationIdToString, so both sides must keep using that function.
std::string NewAllocationId() {
    AllocationIdBytes bytes{};
    const auto random = NewBytes(bytes.size());
    std::copy(random.begin(), random.end(), bytes.begin());
    return protocol::AllocationIdToString(bytes);
}

// The size test must come first: the compare gets a single length for both buffers and would read
// past the end of a shorter one.
bool KeysEqual(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && ConstantTimeEquals(a.data(), b.data(), a.size());
}

bool IsMember(const engine::online::Lobby& lobby, const std::string& playerId) {
    return std::any_of(lobby.players.begin(), lobby.players.end(),
                       [&](const auto& p) { return p.id == playerId; });
}

}  // namespace

// Steady time does not jump when the system clock is set, which the lifetimes rely on. Its values
// mean something only as differences, not as dates.
int64_t ServicesCore::SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ServicesCore::ServicesCore(Limits limits, std::shared_ptr<IPlayerStore> players, Clock clock)
    : _limits(limits), _players(std::move(players)), _clock(std::move(clock)) {}

// The endpoint is copied into replies when they are built, so it has to be set before the first
// allocation is handed out. Later changes do not reach players who already have a reply.
void ServicesCore::SetRelayEndpoint(engine::online::RelayServerEndpoint endpoint) {
    std::lock_guard lock(_mutex);
    _relay = std::move(endpoint);
}

// The order of the checks decides which error a request gets: unknown route (404), body too large
// (413), then token and budget (401 or 429), then malformed body (400). Health and sign-in branch
// off before the token check because they need no session.
HttpResponse ServicesCore::Handle(const HttpRequest& request) {
    const auto parts = SplitPath(request.path);
    const std::string& method = request.method;
    // "*" stands for exactly one segment of any text, and the segment count must match: GET
    // /v1/lobbies/abc fits {"v1", "lobbies", "*"}, but GET /v1/lobbies does not.
    auto route = [&](const char* m, std::initializer_list<const char*> shape) {
        if (method != m || parts.size() != shape.size()) return false;
        size_t i = 0;
        for (const char* segment : shape) {
            if (*segment != '*' && parts[i] != segment) return false;
            ++i;
        }
        return true;
    };
    enum class Route {
        None,
        Health,
        SignIn,
        CreateLobby,
        JoinLobby,
        GetLobby,
        UpdateLobby,
        DeleteLobby,
        RemovePlayer,
        CreateAllocation,
        JoinCode,
        Join
    };
    // No request fits two of the shapes below, so their order is free for now. A new POST shape
    // {"v1", "lobbies", "*"} would also match the join route and would have to come after it.
    Route which = Route::None;
    if (route("GET", {"v1", "health"}))
        which = Route::Health;
    else if (route("POST", {"v1", "auth", "anonymous"}))
        which = Route::SignIn;
    else if (route("POST", {"v1", "lobbies", "join"}))
        which = Route::JoinLobby;
    else if (route("POST", {"v1", "lobbies"}))
        which = Route::CreateLobby;
    else if (route("GET", {"v1", "lobbies", "*"}))
        which = Route::GetLobby;
    else if (route("PATCH", {"v1", "lobbies", "*"}))
        which = Route::UpdateLobby;
    else if (route("DELETE", {"v1", "lobbies", "*"}))
        which = Route::DeleteLobby;
    else if (route("DELETE", {"v1", "lobbies", "*", "players", "*"}))
        which = Route::RemovePlayer;
    else if (route("POST", {"v1", "allocations"}))
        which = Route::CreateAllocation;
    else if (route("POST", {"v1", "allocations", "*", "joincode"}))
        which = Route::JoinCode;
    else if (route("POST", {"v1", "joins"}))
        which = Route::Join;
    if (which == Route::None)
        return Error(404, "not_found",
                     "There is no such route: " + method + " " + request.path.substr(0, 100));

    if (request.body.size() > _limits.maxBodyBytes)
        return Error(413, "payload_too_large",
                     "The request body is larger than " + std::to_string(_limits.maxBodyBytes) + " bytes");
    if (which == Route::Health) return Reply(200, json{{"status", "ok"}});
    // SignIn takes _mutex itself, and only after its call to the player store, so it has to be
    // called before the lock below.
    if (which == Route::SignIn) return SignIn(request);

    // Held until the reply is built. The handlers take no lock of their own and keep references
    // into the maps, which stay valid only while no other thread can change them.
    std::lock_guard lock(_mutex);
    // Runs before the handlers so that they rarely meet a record past its lifetime; since sweeps
    // are spaced out, one can still linger for up to kSweepIntervalMs.
    SweepLocked(_clock());
    Caller caller;
    HttpResponse refusal;
    if (!Authorize(request, caller, refusal)) return refusal;

    // The other routes take all they need from the path and the caller, so a body sent with them
    // is ignored, not parsed.
    const bool hasBody = which == Route::CreateLobby || which == Route::JoinLobby ||
                         which == Route::UpdateLobby || which == Route::CreateAllocation ||
                         which == Route::Join;
    json body;
    if (hasBody) {
        try {
            body = protocol::ParseObject(request.body);
        } catch (const ProtocolException& e) {
            return Error(400, "bad_request", std::string("Malformed request: ") + e.what());
        }
    }
    // The handlers parse their request before they change any record, so a ProtocolException
    // turned into a 400 here leaves the state as it was.
    try {
        switch (which) {
            case Route::CreateLobby:
                return CreateLobby(caller, body);
            case Route::JoinLobby:
                return JoinLobby(caller, body);
            case Route::GetLobby:
                return GetLobby(caller, parts[2]);
            case Route::UpdateLobby:
                return UpdateLobby(caller, parts[2], body);
            case Route::DeleteLobby:
                return DeleteLobby(caller, parts[2]);
            case Route::RemovePlayer:
                return RemovePlayer(caller, parts[2], parts[4]);
            case Route::CreateAllocation:
                return CreateAllocation(caller, body);
            case Route::JoinCode:
                return GetJoinCode(caller, parts[2]);
            case Route::Join:
                return JoinAllocation(caller, body);
            // None, Health and SignIn have already returned above.
            default:
                break;
        }
    } catch (const ProtocolException& e) {
        return Error(400, "bad_request", std::string("Malformed request: ") + e.what());
    }
    return Error(404, "not_found", "There is no such route");
}

// Works in two halves: parsing and the player store come first without the lock, so a slow store
// does not hold up other requests; the session is then added under the lock.
HttpResponse ServicesCore::SignIn(const HttpRequest& request) {
    protocol::SignInRequest signIn;
    try {
        signIn = protocol::ParseSignInRequest(protocol::ParseObject(request.body));
    } catch (const ProtocolException& e) {
        return Error(400, "bad_request", std::string("Malformed request: ") + e.what());
    }
    std::string playerId;
    try {
        // The store gets a digest of the credential, not the credential. The new id is merely an
        // offer: the id the store returns is the one used from here on.
        playerId = _players->FindOrCreatePlayer(Sha256Hex(signIn.credential), signIn.profile, NewId());
    } catch (const std::exception&) {
        return Error(503, "store_unavailable", "The player store is unavailable; try again later");
    }
    // The token itself leaves in the reply and is not kept. _sessions is keyed by its digest,
    // which Authorize computes again from the request header.
    const std::string token = engine::online::SecureRandomToken(32);
    std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    SweepLocked(now);
    // A player signing in again and again keeps only its newest sessions.
    std::vector<std::pair<int64_t, std::string>> own;
    for (const auto& [digest, session] : _sessions)
        if (session.playerId == playerId) own.emplace_back(session.createdAt, digest);
    // Removes the oldest sessions until one place is free for the new one. With a limit of 5 and 5
    // sessions, only i = 0 meets the condition, so 4 stay and the new one makes 5. The pairs sort
    // by creation time first.
    if (static_cast<int32_t>(own.size()) >= _limits.maxSessionsPerPlayer) {
        std::sort(own.begin(), own.end());
        for (size_t i = 0; i + _limits.maxSessionsPerPlayer <= own.size(); ++i)
            _sessions.erase(own[i].second);
    }
    Session session;
    session.playerId = playerId;
    session.createdAt = now;
    session.expiresAt = now + _limits.tokenLifetimeMs;
    // A new session starts with a full budget, so a client may send a burst at once. The floor of
    // 1.0 matters for rates below one per second, since a request costs a whole unit.
    session.budget = std::max(1.0, _limits.requestsPerSecond);
    session.refilledAt = now;
    _sessions[Sha256Hex(token)] = session;
    return Reply(200,
                 protocol::ToJson(protocol::SignInReply{playerId, token, _limits.tokenLifetimeMs / 1000}));
}

// Needs _mutex held, as it reads and updates the session. On true the caller is filled in; on
// false the refusal is, and the caller must not be used.
bool ServicesCore::Authorize(const HttpRequest& request, Caller& caller, HttpResponse& refusal) {
    static constexpr std::string_view prefix = "Bearer ";
    // The <= also turns away a header that holds the prefix and no token. The prefix must match
    // exactly, including case and the single space.
    if (request.authorization.size() <= prefix.size() ||
        request.authorization.compare(0, prefix.size(), prefix) != 0) {
        refusal = Error(401, "unauthorized", "A session token is required (Authorization: Bearer <token>)");
        return false;
    }
    const auto it = _sessions.find(Sha256Hex(std::string_view(request.authorization).substr(prefix.size())));
    if (it == _sessions.end()) {
        refusal = Error(401, "unauthorized", "The session token is not valid; sign in again");
        return false;
    }
    Session& session = it->second;
    const int64_t now = _clock();
    // An expired session stays in the map for one more token lifetime, so the client learns that
    // its token expired: with 3600 seconds, that is from 3600 to 7200 seconds after sign-in. After
    // the sweep removes it, the same token is just not valid.
    if (now >= session.expiresAt) {
        refusal = Error(401, "token_expired", "The session token has expired; sign in again");
        return false;
    }
    // Refills by elapsed time up to the capacity. At 20 per second, a budget of 0.5 after 100 ms
    // becomes 0.5 + 100 * 20 / 1000 = 2.5, and this request leaves 1.5.
    const double capacity = std::max(1.0, _limits.requestsPerSecond);
    session.budget =
        std::min(capacity, session.budget + (now - session.refilledAt) * _limits.requestsPerSecond / 1000.0);
    // Must move even when the request is refused below, because the elapsed time has already been
    // added to the budget and would otherwise be counted twice. A refused request costs nothing.
    session.refilledAt = now;
    if (session.budget < 1.0) {
        refusal = Error(429, "rate_limited", "Too many requests for this session; slow down");
        return false;
    }
    session.budget -= 1.0;
    caller.playerId = session.playerId;
    return true;
}

// ---- lobbies ----

ServicesCore::LobbyRecord* ServicesCore::FindMemberLobby(const Caller& caller, const std::string& id,
                                                         HttpResponse& refusal) {
    // Returns null with the refusal filled in, or a pointer that holds while _mutex is held and
    // the lobby is not erased. The tombstones tell a lobby that has ended (410) from an id that is
    // unknown or long forgotten (404).
    const auto it = _lobbies.find(id);
    if (it == _lobbies.end()) {
        const auto gone = _tombstones.find(id);
        refusal = gone != _tombstones.end() ? Error(410, "lobby_gone", gone->second.message)
                                            : Error(404, "lobby_not_found", "The lobby does not exist");
        return nullptr;
    }
    if (!IsMember(it->second.lobby, caller.playerId)) {
        refusal = Error(403, "not_a_member", "The player is not a member of the lobby");
        return nullptr;
    }
    return &it->second;
}

// Makes the caller both host and first member. The player id in the body may be empty, but if
// given it must be the caller's own; the stored id comes from the session either way.
HttpResponse ServicesCore::CreateLobby(const Caller& caller, const json& body) {
    auto request = protocol::ParseCreateLobbyRequest(body);
    if (request.maxPlayers > _limits.maxLobbyMembers)
        return Error(400, "bad_request",
                     "A lobby has at most " + std::to_string(_limits.maxLobbyMembers) + " members");
    if (!request.player.id.empty() && request.player.id != caller.playerId)
        return Error(403, "wrong_player", "The member's player id is not the signed-in player's");
    LobbyRecord record;
    auto& lobby = record.lobby;
    // Ids and codes of ended lobbies are avoided too while their tombstones last. Otherwise
    // someone with an old code could land in an unrelated lobby instead of being told that theirs
    // is gone.
    do lobby.id = NewId();
    while (_lobbies.count(lobby.id) || _tombstones.count(lobby.id));
    do lobby.lobbyCode = engine::online::SecureRandomString(CodeLength, CodeAlphabet);
    while (_lobbyCodes.count(lobby.lobbyCode) || _tombstones.count(lobby.lobbyCode));
    lobby.name = request.name;
    lobby.maxPlayers = request.maxPlayers;
    lobby.isPrivate = request.isPrivate;
    lobby.hostId = caller.playerId;
    request.player.id = caller.playerId;
    lobby.players.push_back(std::move(request.player));
    lobby.version = 1;
    record.lastActivity = _clock();
    _lobbyCodes[lobby.lobbyCode] = lobby.id;
    // Must be built before the emplace: lobby refers into record, which is moved from there.
    const json reply = protocol::ToJson(lobby);
    _lobbies.emplace(lobby.id, std::move(record));
    return Reply(201, reply);
}

// Can be repeated: a caller who is already a member gets the lobby back and does not take a second
// place.
HttpResponse ServicesCore::JoinLobby(const Caller& caller, const json& body) {
    auto request = protocol::ParseJoinLobbyRequest(body);
    if (!request.player.id.empty() && request.player.id != caller.playerId)
        return Error(403, "wrong_player", "The member's player id is not the signed-in player's");
    const std::string code = NormalizeCode(request.lobbyCode);
    const auto found = _lobbyCodes.find(code);
    if (found == _lobbyCodes.end()) {
        const auto gone = _tombstones.find(code);
        return gone != _tombstones.end() ? Error(410, "lobby_gone", gone->second.message)
                                         : Error(404, "lobby_not_found", "No lobby has this code");
    }
    // at() relies on a rule: each code in _lobbyCodes names a lobby still in _lobbies. Whoever
    // erases a lobby must erase its code as well, or this throws an exception that Handle does not
    // catch.
    LobbyRecord& record = _lobbies.at(found->second);
    auto& lobby = record.lobby;
    const auto existing = std::find_if(lobby.players.begin(), lobby.players.end(),
                                       [&](const auto& p) { return p.id == caller.playerId; });
    if (existing == lobby.players.end()) {
        // Only newcomers are counted against the limit. In a lobby of 4 with 4 members, a fifth
        // player gets 409, while one of the four can still rejoin.
        if (static_cast<int32_t>(lobby.players.size()) >= lobby.maxPlayers)
            return Error(409, "lobby_full", "The lobby is full");
        request.player.id = caller.playerId;
        lobby.players.push_back(std::move(request.player));
        ++lobby.version;
    } else if (existing->data != request.player.data) {
        // Joining again (a reconnect) keeps the place and takes the new member data.
        existing->data = std::move(request.player.data);
        ++lobby.version;
    }
    // Refreshed even when nothing changed and the version stayed the same, so a rejoin keeps the
    // lobby from expiring.
    record.lastActivity = _clock();
    return Reply(200, protocol::ToJson(lobby));
}

HttpResponse ServicesCore::GetLobby(const Caller& caller, const std::string& id) {
    HttpResponse refusal;
    LobbyRecord* record = FindMemberLobby(caller, id, refusal);
    if (!record) return refusal;
    // Reading counts as use: a lobby stays alive as long as some member keeps fetching it. The
    // version is left alone, since its content has not changed.
    record->lastActivity = _clock();
    return Reply(200, protocol::ToJson(record->lobby));
}

HttpResponse ServicesCore::UpdateLobby(const Caller& caller, const std::string& id, const json& body) {
    HttpResponse refusal;
    LobbyRecord* record = FindMemberLobby(caller, id, refusal);
    if (!record) return refusal;
    if (record->lobby.hostId != caller.playerId)
        return Error(403, "not_host", "Only the lobby's host can change its data");
    // Parsed after the membership and host checks, so a player who may not change the lobby gets
    // 403 even if the fields are malformed.
    const auto request = protocol::ParseUpdateLobbyRequest(body);
    // Edits a copy, so that a refusal for too many entries leaves the lobby untouched.
    auto data = record->lobby.data;
    // Merges rather than replaces: an empty value deletes its key, and keys not named stay. Data
    // {a: 1, b: 2} with the request {a: "", c: 3} becomes {b: 2, c: 3}.
    for (const auto& [key, entry] : request.data) {
        if (entry.value.empty())
            data.erase(key);
        else
            data[key] = entry;
    }
    // Tested on the merged result, so a full lobby can swap one entry for another in a single
    // request.
    if (data.size() > protocol::MaxDataEntries)
        return Error(400, "bad_request",
                     "A lobby holds at most " + std::to_string(protocol::MaxDataEntries) + " data entries");
    record->lobby.data = std::move(data);
    ++record->lobby.version;
    record->lastActivity = _clock();
    return Reply(200, protocol::ToJson(record->lobby));
}

// Stores the reason under both the id and the code, because members look a lobby up by id and
// joining players by code. Needs _mutex held. The strings must not belong to the erased lobby, so
// callers copy the code first.
void ServicesCore::Bury(const std::string& id, const std::string& code, const std::string& message) {
    const int64_t now = _clock();
    _tombstones[id] = Tombstone{message, now};
    _tombstones[code] = Tombstone{message, now};
    // Drops the oldest entries first. Each round scans the whole map, but a call adds at most two
    // entries, so it runs twice at most.
    while (_tombstones.size() > kMaxTombstones) {
        auto oldest =
            std::min_element(_tombstones.begin(), _tombstones.end(),
                             [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
        _tombstones.erase(oldest);
    }
}

HttpResponse ServicesCore::DeleteLobby(const Caller& caller, const std::string& id) {
    HttpResponse refusal;
    LobbyRecord* record = FindMemberLobby(caller, id, refusal);
    if (!record) return refusal;
    if (record->lobby.hostId != caller.playerId)
        return Error(403, "not_host", "Only the lobby's host can delete it");
    // Copied because the erase below destroys the record that holds it, and Bury still needs it.
    const std::string code = record->lobby.lobbyCode;
    _lobbyCodes.erase(code);
    _lobbies.erase(id);
    Bury(id, code, "The lobby has been deleted by its host");
    return HttpResponse{204, {}};
}

// A member can remove itself, and the host can remove others. When the host is the one removed,
// the whole lobby ends just as in DeleteLobby.
HttpResponse ServicesCore::RemovePlayer(const Caller& caller, const std::string& id,
                                        const std::string& playerId) {
    HttpResponse refusal;
    LobbyRecord* record = FindMemberLobby(caller, id, refusal);
    if (!record) return refusal;
    auto& lobby = record->lobby;
    if (playerId != caller.playerId && lobby.hostId != caller.playerId)
        return Error(403, "not_host", "Only the player itself or the lobby's host can remove a player");
    const auto it = std::find_if(lobby.players.begin(), lobby.players.end(),
                                 [&](const auto& p) { return p.id == playerId; });
    if (it == lobby.players.end()) return Error(404, "player_not_found", "The player is not in the lobby");
    if (playerId == lobby.hostId) {
        // Nobody else can host the crew's game: the host leaving ends the lobby.
        const std::string code = lobby.lobbyCode;
        _lobbyCodes.erase(code);
        // Invalidates record, lobby and it, so nothing after this line may use them; Bury works
        // from the id and the copied code.
        _lobbies.erase(id);
        Bury(id, code, "The lobby has been deleted by its host");
        return HttpResponse{204, {}};
    }
    lobby.players.erase(it);
    ++lobby.version;
    record->lastActivity = _clock();
    return HttpResponse{204, {}};
}

// ---- relay allocations ----

HttpResponse ServicesCore::CreateAllocation(const Caller& caller, const json& body) {
    const auto request = protocol::ParseCreateAllocationRequest(body);
    if (request.maxConnections > _limits.maxAllocationConnections)
        return Error(
            400, "bad_request",
            "An allocation admits at most " + std::to_string(_limits.maxAllocationConnections) + " clients");
    // Counts the caller's allocations by a scan, including ones whose host has not yet reached the
    // relay. With a limit of 2, the third request is refused until one is freed or expires.
    const auto owned = std::count_if(_allocations.begin(), _allocations.end(), [&](const auto& entry) {
        return entry.second.owner == caller.playerId;
    });
    if (owned >= _limits.maxAllocationsPerPlayer)
        return Error(
            429, "too_many_allocations",
            "The player already has " + std::to_string(owned) + " relay allocations, the most it may have");
    AllocationRecord record;
    // Host and client ids share one id space, as RelayBind looks an id up in both maps, hosts
    // first. A client id equal to a host id would never be found.
    do record.id = NewAllocationId();
    while (_allocations.count(record.id) || _clientAllocations.count(record.id));
    record.key = NewBytes(engine::online::RelayKeySize);
    record.connectionData = NewBytes(engine::online::ConnectionDataSize);
    record.owner = caller.playerId;
    record.maxConnections = request.maxConnections;
    // Starts the time within which the host must bind at the relay; once it has bound, this value
    // no longer matters.
    record.createdAt = _clock();
    // Copies what the reply needs before record is moved into the map on the next line.
    engine::online::Allocation reply{record.id, record.key, record.connectionData, _relay};
    _allocations.emplace(record.id, std::move(record));
    return Reply(201, protocol::ToJson(reply));
}

HttpResponse ServicesCore::GetJoinCode(const Caller& caller, const std::string& id) {
    const auto it = _allocations.find(id);
    if (it == _allocations.end())
        return Error(404, "allocation_not_found", "The relay allocation does not exist");
    AllocationRecord& record = it->second;
    if (record.owner != caller.playerId)
        return Error(403, "not_owner", "Only the allocation's host can get its join code");
    // The code is made on the first request and kept, so asking again returns the same one. An
    // allocation without a code cannot be joined.
    if (record.joinCode.empty()) {
        do record.joinCode = engine::online::SecureRandomString(CodeLength, CodeAlphabet);
        while (_joinCodes.count(record.joinCode));
        // The reverse entry lets JoinAllocation find the allocation; EraseAllocation removes it
        // again.
        _joinCodes[record.joinCode] = record.id;
    }
    return Reply(200, json{{"joinCode", record.joinCode}});
}

// Gives the caller a slot and credentials of its own, or fresh credentials for the slot it already
// holds.
HttpResponse ServicesCore::JoinAllocation(const Caller& caller, const json& body) {
    const auto request = protocol::ParseJoinAllocationRequest(body);
    const auto found = _joinCodes.find(NormalizeCode(request.joinCode));
    if (found == _joinCodes.end())
        return Error(404, "join_code_not_found", "No relay allocation has this join code");
    // at() holds because EraseAllocation removes the join code together with its allocation.
    AllocationRecord& record = _allocations.at(found->second);
    if (record.owner == caller.playerId)
        return Error(409, "own_allocation", "The host cannot join its own relay allocation");
    auto slot = std::find_if(record.clients.begin(), record.clients.end(),
                             [&](const ClientSlot& s) { return s.playerId == caller.playerId; });
    if (slot == record.clients.end()) {
        if (static_cast<int32_t>(record.clients.size()) >= record.maxConnections)
            return Error(409, "allocation_full", "The relay allocation is full");
        ClientSlot fresh;
        // Takes the lowest number that no client holds: the first client gets 1, the second 2.
        // Clients are not removed from a living allocation, so a player keeps its number until the
        // allocation ends.
        for (uint8_t candidate = 1; candidate <= engine::online::relay::MaxClientSlot; ++candidate)
            if (std::none_of(record.clients.begin(), record.clients.end(),
                             [&](const ClientSlot& s) { return s.slot == candidate; })) {
                fresh.slot = candidate;
                break;
            }
        fresh.playerId = caller.playerId;
        record.clients.push_back(std::move(fresh));
        // push_back may have moved the vector's elements, so slot must be taken anew before it is
        // used below.
        slot = record.clients.end() - 1;
    } else {
        // Joining again (a reconnect): the same slot, a new id and key; the old ones stop working.
        _clientAllocations.erase(slot->clientAllocationId);
    }
    do slot->clientAllocationId = NewAllocationId();
    while (_allocations.count(slot->clientAllocationId) ||
           _clientAllocations.count(slot->clientAllocationId));
    slot->key = NewBytes(engine::online::RelayKeySize);
    slot->connectionData = NewBytes(engine::online::ConnectionDataSize);
    // Maps the client's id to the host's allocation id, which is how RelayBind gets from a client
    // to the allocation it joined.
    _clientAllocations[slot->clientAllocationId] = record.id;
    engine::online::JoinAllocation reply;
    // The client receives its own id and key, and from the host only the connection data; the
    // host's key is not passed on.
    reply.allocationId = slot->clientAllocationId;
    reply.key = slot->key;
    reply.connectionData = slot->connectionData;
    reply.relayServer = _relay;
    reply.hostConnectionData = record.connectionData;
    return Reply(200, protocol::ToJson(reply));
}

// Takes the lock itself, so it must not be called from a handler that runs under Handle's lock. A
// host and a client may bind in either order, and binding again with the same valid key is
// accepted.
ServicesCore::BindResult ServicesCore::RelayBind(const AllocationIdBytes& idBytes,
                                                 const std::vector<uint8_t>& key) {
    std::lock_guard lock(_mutex);
    SweepLocked(_clock());
    const std::string id = protocol::AllocationIdToString(idBytes);
    BindResult result;
    if (auto host = _allocations.find(id); host != _allocations.end()) {
        if (!KeysEqual(host->second.key, key)) {
            result.reason = RefusalReason::WrongKey;
            result.message = "wrong key for this allocation";
            return result;
        }
        // From now on the sweep leaves the allocation alone however old it gets; it ends through
        // RelayHostLeft.
        host->second.hostBound = true;
        result.accepted = true;
        result.allocationId = id;
        result.slot = engine::online::relay::HostSlot;
        result.playerId = host->second.owner;
        result.connectionData = host->second.connectionData;
        return result;
    }
    if (auto client = _clientAllocations.find(id); client != _clientAllocations.end()) {
        AllocationRecord& record = _allocations.at(client->second);
        const auto slot = std::find_if(record.clients.begin(), record.clients.end(),
                                       [&](const ClientSlot& s) { return s.clientAllocationId == id; });
        // A client id whose slot cannot be found is answered like a wrong key.
        if (slot == record.clients.end() || !KeysEqual(slot->key, key)) {
            result.reason = RefusalReason::WrongKey;
            result.message = "wrong key for this allocation";
            return result;
        }
        result.accepted = true;
        // This is the host's allocation id, not the client id that was presented, so host and
        // clients of one allocation report the same id and can be grouped by it.
        result.allocationId = record.id;
        result.slot = slot->slot;
        result.playerId = slot->playerId;
        result.connectionData = slot->connectionData;
        return result;
    }
    result.reason = RefusalReason::UnknownAllocation;
    result.message = "no such allocation (never made, freed or expired)";
    return result;
}

// Erases the join code and client ids first, because they are read from the record that the last
// line destroys. This keeps the at() lookups valid. Needs _mutex held, and the iterator is dead
// afterwards.
void ServicesCore::EraseAllocation(std::map<std::string, AllocationRecord>::iterator it) {
    if (!it->second.joinCode.empty()) _joinCodes.erase(it->second.joinCode);
    for (const auto& client : it->second.clients) _clientAllocations.erase(client.clientAllocationId);
    _allocations.erase(it);
}

// Frees the allocation at once: its join code and the client ids stop working too. An id that is
// already gone is ignored, so a second call does nothing.
void ServicesCore::RelayHostLeft(const std::string& allocationId) {
    std::lock_guard lock(_mutex);
    if (auto it = _allocations.find(allocationId); it != _allocations.end()) EraseAllocation(it);
}

// Expects the host's allocation id; a client's id is not looked up and gives false.
bool ServicesCore::AllocationAlive(const std::string& allocationId) {
    std::lock_guard lock(_mutex);
    SweepLocked(_clock());
    return _allocations.count(allocationId) > 0;
}

// Zero switches off the spacing test in SweepLocked, so this call sweeps at once, however recent
// the last sweep was.
void ServicesCore::Sweep() {
    std::lock_guard lock(_mutex);
    _lastSweep = 0;
    SweepLocked(_clock());
}

void ServicesCore::SweepLocked(int64_t now) {
    // With the last sweep at 1000, a call at 1200 returns and one at 1250 sweeps. The last
    // condition lets a clock that went backwards sweep, rather than block sweeping until it
    // catches up.
    if (_lastSweep != 0 && now - _lastSweep < kSweepIntervalMs && now >= _lastSweep) return;
    _lastSweep = now;
    // Expired sessions stay a while, so that their token is told it expired rather than unknown.
    for (auto it = _sessions.begin(); it != _sessions.end();)
        it = now >= it->second.expiresAt + _limits.tokenLifetimeMs ? _sessions.erase(it) : std::next(it);
    for (auto it = _lobbies.begin(); it != _lobbies.end();) {
        // Strictly greater: with a lifetime of 60000 ms, a lobby idle for exactly that long stays
        // and goes one millisecond later.
        if (now - it->second.lastActivity > _limits.lobbyLifetimeMs) {
            // Copied before the erase, which frees both strings; Bury needs them afterwards.
            const std::string id = it->first, code = it->second.lobby.lobbyCode;
            _lobbyCodes.erase(code);
            it = _lobbies.erase(it);
            Bury(id, code, "The lobby has expired: nobody used it for a while");
        } else {
            ++it;
        }
    }
    // Comes after the lobbies, whose tombstones were just made and are too new to be dropped here.
    for (auto it = _tombstones.begin(); it != _tombstones.end();)
        it = now - it->second.at > kTombstoneLifetimeMs ? _tombstones.erase(it) : std::next(it);
    for (auto it = _allocations.begin(); it != _allocations.end();) {
        // Taken beforehand because EraseAllocation invalidates it and returns no successor.
        auto next = std::next(it);
        if (!it->second.hostBound && now - it->second.createdAt > _limits.allocationLifetimeMs)
            EraseAllocation(it);
        it = next;
    }
}

// Does not sweep, so records past their lifetime can still show up. For an allocation it leaves
// out the keys and tells only whether a join code exists, not the code.
json ServicesCore::Snapshot() {
    std::lock_guard lock(_mutex);
    json lobbies = json::array();
    for (const auto& [id, record] : _lobbies) lobbies.push_back(protocol::ToJson(record.lobby));
    json allocations = json::array();
    for (const auto& [id, record] : _allocations) {
        json clients = json::array();
        for (const auto& client : record.clients)
            clients.push_back(json{{"slot", client.slot}, {"playerId", client.playerId}});
        allocations.push_back(json{{"id", id},
                                   {"owner", record.owner},
                                   {"maxConnections", record.maxConnections},
                                   {"hostBound", record.hostBound},
                                   {"hasJoinCode", !record.joinCode.empty()},
                                   {"clients", std::move(clients)}});
    }
    return json{{"sessions", _sessions.size()},
                {"lobbies", std::move(lobbies)},
                {"allocations", std::move(allocations)}};
}

}  // namespace services
