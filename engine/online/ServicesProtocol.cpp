/*
 * Converts the services' requests and replies between JSON and structs, checking everything it
 * reads. Each parser first requires a JSON object, then reads its fields through small typed
 * helpers that enforce presence, type and range; the first violation throws ProtocolException
 * naming the field. The ToJson overloads write the same field names but check nothing. Only
 * ParseErrorReply and AllocationIdFromString report bad input as an empty optional instead of
 * throwing. There is no shared state, so a result depends on the input alone.
 */
#include "engine/online/ServicesProtocol.h"

#include <cctype>
#include <limits>

#include "engine/online/ServicesException.h"
#include "engine/storage/Base64.h"

namespace engine::online {

// Uppercase digits are refused as well, since AllocationIdFromString takes only lowercase ones.
AllocationIdBytes Allocation::IdBytes() const {
    auto bytes = protocol::AllocationIdFromString(allocationId);
    if (!bytes) throw ProtocolException("The allocation id '" + allocationId + "' is not 32 hex digits");
    return *bytes;
}

}  // namespace engine::online

namespace engine::online::protocol {

using nlohmann::json;

namespace {

// Being noreturn lets helpers use what they have just checked without an else, and lets
// ParseVisibility end without a return.
[[noreturn]] void Fail(std::string_view field, std::string_view what) {
    throw ProtocolException("field '" + std::string(field) + "' " + std::string(what));
}

// The reference points into `object`, which must outlive it. A member that is present but null is
// returned as found; the callers' type checks then refuse it.
const json& Member(const json& object, std::string_view field) {
    const auto it = object.find(field);
    if (it == object.end()) Fail(field, "is missing");
    return *it;
}

// Lengths are bytes, not characters: "é" in UTF-8 counts as 2. Both bounds are inclusive.
std::string String(const json& object, std::string_view field, size_t minLength, size_t maxLength) {
    const json& value = Member(object, field);
    if (!value.is_string()) Fail(field, "must be a string");
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() < minLength || text.size() > maxLength)
        Fail(field,
             "must be " + std::to_string(minLength) + " to " + std::to_string(maxLength) + " bytes long");
    return text;
}

// Only a missing field gives the empty string; a null or a number still fails in String.
std::string OptionalString(const json& object, std::string_view field, size_t maxLength) {
    if (!object.contains(field)) return {};
    return String(object, field, 0, maxLength);
}

// Both bounds are inclusive, and `max` must not be negative because it is cast to unsigned below.
// For a port (1 to 65535), 70000 fails the unsigned check, while -1 skips it and fails against
// `min`. A value written as 3.0 is refused too, since JSON parsing stores it as floating point.
int64_t Integer(const json& object, std::string_view field, int64_t min, int64_t max) {
    const json& value = Member(object, field);
    if (!value.is_number_integer()) Fail(field, "must be a whole number");
    // Unsigned values above the signed range are refused rather than wrapped.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max))
        Fail(field, "must be " + std::to_string(min) + " to " + std::to_string(max));
    const auto number = value.get<int64_t>();
    if (number < min || number > max)
        Fail(field, "must be " + std::to_string(min) + " to " + std::to_string(max));
    return number;
}

// The fallback is for a missing field only; null or 0 is refused.
bool Boolean(const json& object, std::string_view field, bool fallback) {
    if (!object.contains(field)) return fallback;
    const json& value = object.at(std::string(field));
    if (!value.is_boolean()) Fail(field, "must be true or false");
    return value.get<bool>();
}

const json& Object(const json& object, std::string_view field) {
    const json& value = Member(object, field);
    if (!value.is_object()) Fail(field, "must be an object");
    return value;
}

std::vector<uint8_t> Bytes(const json& object, std::string_view field, size_t size) {
    // Padded Base64 takes 4 characters for every 3 bytes or part of them: 16 bytes give 4 * 6 =
    // 24. Longer text is refused before it is decoded.
    const std::string text = String(object, field, 0, 4 * ((size + 2) / 3));
    std::string bytes;
    // The decoded size must match exactly, because text within the length limit can still hold
    // fewer bytes.
    if (!engine::storage::Base64Decode(text, bytes) || bytes.size() != size)
        Fail(field, "must be " + std::to_string(size) + " bytes in Base64");
    return {bytes.begin(), bytes.end()};
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    return engine::storage::Base64Encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void RequireObject(const json& body) {
    if (!body.is_object()) throw ProtocolException("the body must be a JSON object");
}

// Other text and other types both fall through to the failure, so a new visibility has to be added
// here and in ToString.
Visibility ParseVisibility(const json& value, std::string_view field) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "public") return Visibility::Public;
        if (text == "member") return Visibility::Member;
    }
    Fail(field, "visibility must be \"public\" or \"member\"");
}

json PlayerToJson(const LobbyPlayer& player) {
    return json{{"id", player.id}, {"data", protocol::ToJson(player.data)}};
}

// Ids are required for players in a lobby reply but not for the player in a request. Missing data
// leaves the player's map as it was constructed. Errors inside the player name the inner field,
// "id" or "data", not `field`.
LobbyPlayer ParsePlayer(const json& value, std::string_view field, bool idRequired) {
    if (!value.is_object()) Fail(field, "must be an object");
    LobbyPlayer player;
    player.id = idRequired ? String(value, "id", 1, MaxIdLength) : OptionalString(value, "id", MaxIdLength);
    if (value.contains("data")) player.data = ParseDataMap(value.at("data"), "data");
    return player;
}

bool IsIn(char c, std::string_view alphabet) { return alphabet.find(c) != std::string_view::npos; }

}  // namespace

json ParseObject(std::string_view body) {
    // With exceptions turned off, bad syntax gives a discarded value, which the next line turns
    // into this module's own exception type.
    json parsed = json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded()) throw ProtocolException("the body is not valid JSON");
    // Text such as [1] is valid JSON but is refused here, so callers can look up fields at once.
    RequireObject(parsed);
    return parsed;
}

bool IsValidProfileName(std::string_view profile) {
    if (profile.empty() || profile.size() > MaxProfileLength) return false;
    // The cast matters: a byte above 127 may be a negative char, and passing that to isalnum is
    // undefined behaviour.
    for (char c : profile)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Allows the same characters as a profile name, with other lengths. They cover the whole alphabet
// of SecureRandomToken, so a token of fitting length passes.
bool IsValidCredential(std::string_view credential) {
    if (credential.size() < MinCredentialLength || credential.size() > MaxCredentialLength) return false;
    for (char c : credential)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

const char* ToString(Visibility visibility) { return visibility == Visibility::Public ? "public" : "member"; }

json ToJson(const DataMap& data) {
    // Starting from an object makes an empty map come out as {}; a default json would be null,
    // which ParseDataMap refuses.
    json out = json::object();
    for (const auto& [key, entry] : data)
        out[key] = json{{"value", entry.value}, {"visibility", ToString(entry.visibility)}};
    return out;
}

DataMap ParseDataMap(const json& value, std::string_view field) {
    if (!value.is_object()) Fail(field, "must be an object");
    // The entry count is checked before any entry is copied.
    if (value.size() > MaxDataEntries)
        Fail(field, "has more than " + std::to_string(MaxDataEntries) + " entries");
    DataMap data;
    for (const auto& [key, entry] : value.items()) {
        if (key.empty() || key.size() > MaxDataKeyLength)
            Fail(field, "keys must be 1 to " + std::to_string(MaxDataKeyLength) + " bytes long");
        // From here the failure names the entry's own key, which tells the caller which entry is
        // wrong; a bad value is reported under "value".
        if (!entry.is_object()) Fail(key, "must be an object with a value and a visibility");
        DataObject object;
        object.value = String(entry, "value", 0, MaxDataValueLength);
        // An entry without a visibility is treated as visible to members, never as public.
        object.visibility =
            entry.contains("visibility") ? ParseVisibility(entry.at("visibility"), key) : Visibility::Member;
        // Keys within a JSON object are unique, so emplace does not meet one twice.
        data.emplace(key, std::move(object));
    }
    return data;
}

// Writes the high half of each byte first: 0xa7 becomes "a7". AllocationIdFromString reads this
// form back.
std::string AllocationIdToString(const AllocationIdBytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Taking lowercase digits only gives each id exactly one text form, so ids can be compared as
// strings.
std::optional<AllocationIdBytes> AllocationIdFromString(std::string_view text) {
    if (text.size() != AllocationIdSize * 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    AllocationIdBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = nibble(text[2 * i]);
        const int low = nibble(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "a7" gives 10 and 7, so 10 << 4 | 7 = 167; the shift binds tighter than the or.
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return bytes;
}

// ---- requests ----

json ToJson(const SignInRequest& r) { return json{{"credential", r.credential}, {"profile", r.profile}}; }

json ToJson(const CreateLobbyRequest& r) {
    return json{{"name", r.name},
                {"maxPlayers", r.maxPlayers},
                {"isPrivate", r.isPrivate},
                {"player", PlayerToJson(r.player)}};
}

json ToJson(const JoinLobbyRequest& r) {
    return json{{"lobbyCode", r.lobbyCode}, {"player", PlayerToJson(r.player)}};
}

// The inner call picks the DataMap overload, so lobby data has the same form here as in a lobby
// reply.
json ToJson(const UpdateLobbyRequest& r) { return json{{"data", ToJson(r.data)}}; }

json ToJson(const CreateAllocationRequest& r) { return json{{"maxConnections", r.maxConnections}}; }

json ToJson(const JoinAllocationRequest& r) { return json{{"joinCode", r.joinCode}}; }

SignInRequest ParseSignInRequest(const json& body) {
    RequireObject(body);
    SignInRequest request;
    request.credential = String(body, "credential", MinCredentialLength, MaxCredentialLength);
    // String has already checked the length, so only a wrong character can fail here and the
    // message can say so.
    if (!IsValidCredential(request.credential)) Fail("credential", "may hold only A-Z a-z 0-9 _ -");
    request.profile = String(body, "profile", 1, MaxProfileLength);
    if (!IsValidProfileName(request.profile)) Fail("profile", "may hold only A-Z a-z 0-9 _ -");
    return request;
}

CreateLobbyRequest ParseCreateLobbyRequest(const json& body) {
    RequireObject(body);
    CreateLobbyRequest request;
    request.name = String(body, "name", 1, MaxNameLength);
    // The upper bound is the int32_t maximum, so the cast cannot lose anything.
    request.maxPlayers =
        static_cast<int32_t>(Integer(body, "maxPlayers", 1, std::numeric_limits<int32_t>::max()));
    // A lobby is private unless the request says otherwise.
    request.isPrivate = Boolean(body, "isPrivate", true);
    // The player may be left out, or given without an id.
    if (body.contains("player")) request.player = ParsePlayer(body.at("player"), "player", false);
    return request;
}

JoinLobbyRequest ParseJoinLobbyRequest(const json& body) {
    RequireObject(body);
    JoinLobbyRequest request;
    request.lobbyCode = String(body, "lobbyCode", 1, MaxCodeLength);
    if (body.contains("player")) request.player = ParsePlayer(body.at("player"), "player", false);
    return request;
}

UpdateLobbyRequest ParseUpdateLobbyRequest(const json& body) {
    RequireObject(body);
    UpdateLobbyRequest request;
    // Unlike the player in other requests, data must be present; an empty object is accepted.
    request.data = ParseDataMap(Object(body, "data"), "data");
    return request;
}

CreateAllocationRequest ParseCreateAllocationRequest(const json& body) {
    RequireObject(body);
    CreateAllocationRequest request;
    request.maxConnections =
        static_cast<int32_t>(Integer(body, "maxConnections", 1, std::numeric_limits<int32_t>::max()));
    return request;
}

JoinAllocationRequest ParseJoinAllocationRequest(const json& body) {
    RequireObject(body);
    JoinAllocationRequest request;
    request.joinCode = String(body, "joinCode", 1, MaxCodeLength);
    return request;
}

// ---- replies ----

json ToJson(const SignInReply& r) {
    // The wire name is "expiresIn"; the value is in seconds.
    return json{
        {"playerId", r.playerId}, {"sessionToken", r.sessionToken}, {"expiresIn", r.expiresInSeconds}};
}

json ToJson(const Lobby& lobby) {
    // An explicit array makes a lobby without players come out as [], as ParseLobby demands an
    // array.
    json players = json::array();
    for (const auto& player : lobby.players) players.push_back(PlayerToJson(player));
    return json{{"id", lobby.id},
                {"lobbyCode", lobby.lobbyCode},
                {"name", lobby.name},
                {"maxPlayers", lobby.maxPlayers},
                {"isPrivate", lobby.isPrivate},
                {"hostId", lobby.hostId},
                {"players", std::move(players)},
                {"data", ToJson(lobby.data)},
                {"version", lobby.version}};
}

json ToJson(const Allocation& a) {
    return json{{"allocationId", a.allocationId},
                {"key", Base64(a.key)},
                {"connectionData", Base64(a.connectionData)},
                {"relay", json{{"host", a.relayServer.host}, {"port", a.relayServer.port}}}};
}

json ToJson(const JoinAllocation& a) {
    // The cast selects the Allocation overload; without it this function would call itself without
    // end.
    json out = ToJson(static_cast<const Allocation&>(a));
    out["hostConnectionData"] = Base64(a.hostConnectionData);
    return out;
}

json ToJson(const ErrorReply& e) {
    return json{{"status", e.status}, {"code", e.code}, {"message", e.message}};
}

SignInReply ParseSignInReply(const json& body) {
    RequireObject(body);
    SignInReply reply;
    reply.playerId = String(body, "playerId", 1, MaxIdLength);
    reply.sessionToken = String(body, "sessionToken", 1, 256);
    // Zero is accepted and gives a session that IsSignedIn already reports as expired.
    reply.expiresInSeconds = Integer(body, "expiresIn", 0, std::numeric_limits<int32_t>::max());
    return reply;
}

Lobby ParseLobby(const json& body) {
    RequireObject(body);
    Lobby lobby;
    lobby.id = String(body, "id", 1, MaxIdLength);
    lobby.lobbyCode = String(body, "lobbyCode", 1, MaxCodeLength);
    lobby.name = String(body, "name", 1, MaxNameLength);
    lobby.maxPlayers =
        static_cast<int32_t>(Integer(body, "maxPlayers", 1, std::numeric_limits<int32_t>::max()));
    lobby.isPrivate = Boolean(body, "isPrivate", true);
    lobby.hostId = String(body, "hostId", 1, MaxIdLength);
    const json& players = Member(body, "players");
    if (!players.is_array()) Fail("players", "must be an array");
    // Refused before any player is copied, so an oversized reply costs no further parsing.
    if (players.size() > MaxPlayersInReply) Fail("players", "has too many entries");
    // The services name every player, so an entry without an id makes the whole reply malformed.
    for (const auto& player : players) lobby.players.push_back(ParsePlayer(player, "players", true));
    lobby.data = ParseDataMap(Object(body, "data"), "data");
    lobby.version = Integer(body, "version", 0, std::numeric_limits<int64_t>::max());
    return lobby;
}

Allocation ParseAllocation(const json& body) {
    RequireObject(body);
    Allocation a;
    // Equal bounds demand the exact length, so the next check can fail only on the digits.
    a.allocationId = String(body, "allocationId", AllocationIdSize * 2, AllocationIdSize * 2);
    if (!AllocationIdFromString(a.allocationId)) Fail("allocationId", "must be 32 lowercase hex digits");
    a.key = Bytes(body, "key", RelayKeySize);
    a.connectionData = Bytes(body, "connectionData", ConnectionDataSize);
    const json& relay = Object(body, "relay");
    a.relayServer.host = String(relay, "host", 1, 255);
    // The range keeps the cast to 16 bits lossless and refuses port 0.
    a.relayServer.port = static_cast<uint16_t>(Integer(relay, "port", 1, 65535));
    return a;
}

JoinAllocation ParseJoinAllocation(const json& body) {
    JoinAllocation a;
    // Fills the base part with the shared fields. ParseAllocation has also checked that the body
    // is an object, so the next line can read from it directly.
    static_cast<Allocation&>(a) = ParseAllocation(body);
    a.hostConnectionData = Bytes(body, "hostConnectionData", ConnectionDataSize);
    return a;
}

std::string ParseJoinCodeReply(const json& body) {
    RequireObject(body);
    return String(body, "joinCode", 1, MaxCodeLength);
}

// Called when a request has already failed, so a body in another form gives nullopt rather than a
// second exception, and the client falls back to a message of its own.
std::optional<ErrorReply> ParseErrorReply(std::string_view body) {
    try {
        const json parsed = ParseObject(body);
        ErrorReply error;
        error.status = static_cast<int>(Integer(parsed, "status", 100, 599));
        error.code = String(parsed, "code", 1, 64);
        // An empty message is refused, so a parsed error has text that can be shown to the player.
        error.message = String(parsed, "message", 1, 1024);
        return error;
    } catch (const ProtocolException&) {
        return std::nullopt;
    }
}

}  // namespace engine::online::protocol
