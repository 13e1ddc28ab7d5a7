#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::online {

// Who may read a data entry of a lobby or of one of its players. Every member reads both kinds;
// only members of a lobby can read it at all.
enum class Visibility : uint8_t { Public = 0, Member = 1 };

struct DataObject {
    Visibility visibility = Visibility::Member;
    std::string value;

    friend bool operator==(const DataObject&, const DataObject&) = default;
};

using DataMap = std::map<std::string, DataObject>;

struct LobbyPlayer {
    std::string id;
    DataMap data;

    friend bool operator==(const LobbyPlayer&, const LobbyPlayer&) = default;
};

struct Lobby {
    std::string id;
    std::string lobbyCode;
    std::string name;
    int32_t maxPlayers = 0;
    bool isPrivate = true;
    std::string hostId;
    // In the order the players joined; the host first.
    std::vector<LobbyPlayer> players;
    DataMap data;
    // Raised by the server on every change, so that two reads can be ordered.
    int64_t version = 0;

    friend bool operator==(const Lobby&, const Lobby&) = default;
};

struct CreateLobbyOptions {
    bool isPrivate = true;
    LobbyPlayer player;
};

struct JoinLobbyByCodeOptions {
    LobbyPlayer player;
};

struct UpdateLobbyOptions {
    // Entries to add or replace; an entry whose value is empty is removed.
    DataMap data;
};

// Where the relay's UDP data plane listens.
struct RelayServerEndpoint {
    std::string host;
    uint16_t port = 0;

    friend bool operator==(const RelayServerEndpoint&, const RelayServerEndpoint&) = default;
};

inline constexpr size_t AllocationIdSize = 16;
inline constexpr size_t RelayKeySize = 32;
inline constexpr size_t ConnectionDataSize = 16;

using AllocationIdBytes = std::array<uint8_t, AllocationIdSize>;

// One peer's place in a relay allocation: the host's (from CreateAllocation) or a client's (from
// JoinAllocation). The key is a secret: it proves to the relay that the peer may bind there.
struct Allocation {
    // 32 lowercase hex digits; AllocationIdBytes() is the same 16 bytes.
    std::string allocationId;
    std::vector<uint8_t> key;
    std::vector<uint8_t> connectionData;
    RelayServerEndpoint relayServer;

    AllocationIdBytes IdBytes() const;

    friend bool operator==(const Allocation&, const Allocation&) = default;
};

struct JoinAllocation : Allocation {
    std::vector<uint8_t> hostConnectionData;

    friend bool operator==(const JoinAllocation&, const JoinAllocation&) = default;
};

}  // namespace engine::online
