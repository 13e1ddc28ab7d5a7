#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/online/OnlineTypes.h"

// The JSON bodies of the services' HTTP API, shared by the client (which writes requests and
// reads replies) and the server (which reads requests and writes replies), so that both sides
// agree on one definition. Every decoder takes outside input: it checks types, lengths and
// counts and throws ProtocolException naming the first field that is wrong.
namespace engine::online::protocol {

inline constexpr size_t MaxIdLength = 64;
inline constexpr size_t MaxNameLength = 100;
inline constexpr size_t MaxCodeLength = 16;
inline constexpr size_t MaxDataKeyLength = 64;
inline constexpr size_t MaxDataValueLength = 2048;
inline constexpr size_t MaxDataEntries = 32;
inline constexpr size_t MaxProfileLength = 30;
inline constexpr size_t MinCredentialLength = 22;
inline constexpr size_t MaxCredentialLength = 128;
inline constexpr size_t MaxPlayersInReply = 256;

// Parses a body: a JSON object, or ProtocolException.
nlohmann::json ParseObject(std::string_view body);

// Profile names: 1 to 30 of A-Z a-z 0-9 _ -.
bool IsValidProfileName(std::string_view profile);
// Device credentials: 22 to 128 of the URL-safe Base64 alphabet.
bool IsValidCredential(std::string_view credential);

// ---- requests ----

struct SignInRequest {
    std::string credential;
    std::string profile;
};

struct CreateLobbyRequest {
    std::string name;
    int32_t maxPlayers = 0;
    bool isPrivate = true;
    LobbyPlayer player;
};

struct JoinLobbyRequest {
    std::string lobbyCode;
    LobbyPlayer player;
};

struct UpdateLobbyRequest {
    DataMap data;
};

struct CreateAllocationRequest {
    int32_t maxConnections = 0;
};

struct JoinAllocationRequest {
    std::string joinCode;
};

nlohmann::json ToJson(const SignInRequest& request);
nlohmann::json ToJson(const CreateLobbyRequest& request);
nlohmann::json ToJson(const JoinLobbyRequest& request);
nlohmann::json ToJson(const UpdateLobbyRequest& request);
nlohmann::json ToJson(const CreateAllocationRequest& request);
nlohmann::json ToJson(const JoinAllocationRequest& request);

SignInRequest ParseSignInRequest(const nlohmann::json& body);
CreateLobbyRequest ParseCreateLobbyRequest(const nlohmann::json& body);
JoinLobbyRequest ParseJoinLobbyRequest(const nlohmann::json& body);
UpdateLobbyRequest ParseUpdateLobbyRequest(const nlohmann::json& body);
CreateAllocationRequest ParseCreateAllocationRequest(const nlohmann::json& body);
JoinAllocationRequest ParseJoinAllocationRequest(const nlohmann::json& body);

// ---- replies ----

struct SignInReply {
    std::string playerId;
    std::string sessionToken;
    int64_t expiresInSeconds = 0;
};

struct ErrorReply {
    int status = 0;
    std::string code;
    std::string message;
};

nlohmann::json ToJson(const SignInReply& reply);
nlohmann::json ToJson(const Lobby& lobby);
nlohmann::json ToJson(const Allocation& allocation);
nlohmann::json ToJson(const JoinAllocation& allocation);
nlohmann::json ToJson(const ErrorReply& error);

SignInReply ParseSignInReply(const nlohmann::json& body);
Lobby ParseLobby(const nlohmann::json& body);
Allocation ParseAllocation(const nlohmann::json& body);
JoinAllocation ParseJoinAllocation(const nlohmann::json& body);
std::string ParseJoinCodeReply(const nlohmann::json& body);
// Never throws: a reply that is not an error body gives nothing.
std::optional<ErrorReply> ParseErrorReply(std::string_view body);

nlohmann::json ToJson(const DataMap& data);
DataMap ParseDataMap(const nlohmann::json& value, std::string_view field);
const char* ToString(Visibility visibility);

// 32 lowercase hex digits <-> 16 bytes; nothing for anything else.
std::string AllocationIdToString(const AllocationIdBytes& bytes);
std::optional<AllocationIdBytes> AllocationIdFromString(std::string_view text);

}  // namespace engine::online::protocol
