#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlayerStore.h"
#include "engine/online/OnlineTypes.h"
#include "engine/online/RelayProtocol.h"

namespace services {

struct Limits {
    size_t maxBodyBytes = 64 * 1024;
    int32_t maxLobbyMembers = 16;
    int32_t maxAllocationsPerPlayer = 2;
    int32_t maxAllocationConnections = 15;
    // Requests one session token may make per second (a bucket of this size, refilled evenly).
    double requestsPerSecond = 20.0;
    int32_t maxSessionsPerPlayer = 8;
    int64_t tokenLifetimeMs = 60 * 60 * 1000;
    // A lobby nobody has read or changed for this long goes.
    int64_t lobbyLifetimeMs = 60 * 1000;
    // An allocation whose host has not bound at the relay within this long goes.
    int64_t allocationLifetimeMs = 60 * 1000;
};

struct HttpRequest {
    std::string method;
    std::string path;
    // The Authorization header as sent ("Bearer <token>"), empty when absent.
    std::string authorization;
    std::string body;
};

struct HttpResponse {
    int status = 200;
    // JSON, or empty (204).
    std::string body;
};

// The services' state and rules, apart from any transport: the HTTP front end hands it requests,
// the relay asks it who may bind. Everything is decided from the session token (who asks), never
// from ids in a request body. One lock guards the state; the player store is called outside it.
class ServicesCore {
public:
    using Clock = std::function<int64_t()>;  // milliseconds, monotonic

    static int64_t SteadyMilliseconds();

    ServicesCore(Limits limits, std::shared_ptr<IPlayerStore> players, Clock clock = &SteadyMilliseconds);

    const Limits& GetLimits() const { return _limits; }
    // Where allocations send peers: the relay's advertised address and port.
    void SetRelayEndpoint(engine::online::RelayServerEndpoint endpoint);

    HttpResponse Handle(const HttpRequest& request);

    struct BindResult {
        bool accepted = false;
        engine::online::relay::RefusalReason reason = engine::online::relay::RefusalReason::UnknownAllocation;
        std::string message;
        std::string allocationId;  // the host's allocation, for host and clients alike
        uint8_t slot = 0;
        std::string playerId;
        std::vector<uint8_t> connectionData;
    };
    // Called by the relay when a peer presents an allocation id and key.
    BindResult RelayBind(const engine::online::AllocationIdBytes& id, const std::vector<uint8_t>& key);
    // The host's peer left: its allocation is freed.
    void RelayHostLeft(const std::string& allocationId);
    bool AllocationAlive(const std::string& allocationId);

    // Drops expired sessions, lobbies and allocations (also done on every request).
    void Sweep();
    // The state without any secret, for tests and diagnostics.
    nlohmann::json Snapshot();

private:
    struct Session {
        std::string playerId;
        int64_t expiresAt = 0;
        int64_t createdAt = 0;
        double budget = 0.0;
        int64_t refilledAt = 0;
    };
    struct LobbyRecord {
        engine::online::Lobby lobby;
        int64_t lastActivity = 0;
    };
    struct Tombstone {
        std::string message;
        int64_t at = 0;
    };
    struct ClientSlot {
        uint8_t slot = 0;
        std::string playerId;
        std::string clientAllocationId;
        std::vector<uint8_t> key;
        std::vector<uint8_t> connectionData;
    };
    struct AllocationRecord {
        std::string id;
        std::vector<uint8_t> key;
        std::vector<uint8_t> connectionData;
        std::string owner;
        int32_t maxConnections = 0;
        int64_t createdAt = 0;
        std::string joinCode;
        bool hostBound = false;
        std::vector<ClientSlot> clients;
    };
    struct Caller {
        std::string playerId;
    };

    HttpResponse SignIn(const HttpRequest& request);
    // Checks the token and the request budget; on failure fills `refusal`.
    bool Authorize(const HttpRequest& request, Caller& caller, HttpResponse& refusal);

    HttpResponse CreateLobby(const Caller& caller, const nlohmann::json& body);
    HttpResponse JoinLobby(const Caller& caller, const nlohmann::json& body);
    HttpResponse GetLobby(const Caller& caller, const std::string& id);
    HttpResponse UpdateLobby(const Caller& caller, const std::string& id, const nlohmann::json& body);
    HttpResponse DeleteLobby(const Caller& caller, const std::string& id);
    HttpResponse RemovePlayer(const Caller& caller, const std::string& id, const std::string& playerId);
    HttpResponse CreateAllocation(const Caller& caller, const nlohmann::json& body);
    HttpResponse GetJoinCode(const Caller& caller, const std::string& id);
    HttpResponse JoinAllocation(const Caller& caller, const nlohmann::json& body);

    // A lobby the caller is a member of, or the refusal.
    LobbyRecord* FindMemberLobby(const Caller& caller, const std::string& id, HttpResponse& refusal);
    void Bury(const std::string& id, const std::string& code, const std::string& message);
    void EraseAllocation(std::map<std::string, AllocationRecord>::iterator it);
    void SweepLocked(int64_t now);

    const Limits _limits;
    const std::shared_ptr<IPlayerStore> _players;
    const Clock _clock;

    std::mutex _mutex;
    engine::online::RelayServerEndpoint _relay{"127.0.0.1", 0};
    std::unordered_map<std::string, Session> _sessions;  // by the token's digest
    std::map<std::string, LobbyRecord> _lobbies;
    std::unordered_map<std::string, std::string> _lobbyCodes;  // code -> lobby id
    std::map<std::string, Tombstone> _tombstones;              // lobby id or code -> why it is gone
    std::map<std::string, AllocationRecord> _allocations;
    std::unordered_map<std::string, std::string> _joinCodes;  // join code -> allocation id
    // client allocation id -> host allocation id
    std::unordered_map<std::string, std::string> _clientAllocations;
    int64_t _lastSweep = 0;
};

// The alphabet of lobby codes and join codes: no 0/O, 1/I/L, so that they are unambiguous to type.
inline constexpr const char* CodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr size_t CodeLength = 6;

}  // namespace services
