/*
 * Builds a ServicesCore in memory and talks to it through its request handler without a socket, so
 * tests control time, limits and players. Call is the one way in for the helpers, which turn plain
 * arguments into JSON bodies and replies back into JSON or an empty value on refusal.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "PlayerStore.h"
#include "ServicesCore.h"

namespace servicetest {

using nlohmann::json;

// A core on a clock the test moves, with helpers that speak its HTTP shapes.
struct CoreFixture {
    // Milliseconds. The core reads it through a captured this, so moving it takes effect at once
    // and the fixture must stay at one address.
    int64_t now = 1'000'000;
    // Small enough for a test to reach. A test that changes them calls Rebuild to get a core that
    // uses them.
    services::Limits limits = [] {
        services::Limits l;
        l.maxLobbyMembers = 4;
        l.maxAllocationsPerPlayer = 2;
        l.maxAllocationConnections = 3;
        l.requestsPerSecond = 1000;
        l.tokenLifetimeMs = 60'000;
        l.lobbyLifetimeMs = 30'000;
        l.allocationLifetimeMs = 20'000;
        l.maxBodyBytes = 4096;
        return l;
    }();
    // Shared with the core and kept across Rebuild, so stored players outlast a core.
    std::shared_ptr<services::MemoryPlayerStore> store = std::make_shared<services::MemoryPlayerStore>();
    std::unique_ptr<services::ServicesCore> core;

    CoreFixture() { Rebuild(); }
    void Rebuild() {
        core = std::make_unique<services::ServicesCore>(limits, store, [this] { return now; });
        core->SetRelayEndpoint({"127.0.0.1", 4000});
    }

    struct Player {
        std::string id;
        std::string token;
    };

    services::HttpResponse Call(const std::string& method, const std::string& path, const std::string& token,
                                const std::string& body = {}) {
        return core->Handle({method, path, token.empty() ? std::string() : "Bearer " + token, body});
    }
    // Replies such as 204 have no body, and parsing empty text would throw.
    json Json(const services::HttpResponse& r) { return r.body.empty() ? json() : json::parse(r.body); }

    Player SignIn(const std::string& credential, const std::string& profile = "default") {
        const auto r = Call("POST", "/v1/auth/anonymous", {},
                            json{{"credential", credential}, {"profile", profile}}.dump());
        // A refused sign-in gives empty strings, which callers can test for.
        if (r.status != 200) return {};
        const json body = Json(r);
        return {body["playerId"], body["sessionToken"]};
    }

    static json MemberBody(const std::string& name) {
        return json{{"data", {{"Name", {{"value", name}, {"visibility", "member"}}}}}};
    }

    json CreateLobby(const Player& p, int maxPlayers = 4) {
        const auto r =
            Call("POST", "/v1/lobbies", p.token,
                 json{{"name", "Crew"}, {"maxPlayers", maxPlayers}, {"player", MemberBody("Host")}}.dump());
        // Null when refused, so is_object() tells success from refusal.
        return r.status == 201 ? Json(r) : json();
    }

    services::HttpResponse Join(const Player& p, const std::string& code, const std::string& name = "Guest") {
        return Call("POST", "/v1/lobbies/join", p.token,
                    json{{"lobbyCode", code}, {"player", MemberBody(name)}}.dump());
    }

    json CreateAllocation(const Player& p, int connections = 3) {
        const auto r = Call("POST", "/v1/allocations", p.token, json{{"maxConnections", connections}}.dump());
        return r.status == 201 ? Json(r) : json();
    }
};

inline const char* kCredentialA = "credential-aaaaaaaaaaaaaaaaaaaaaaaa";
inline const char* kCredentialB = "credential-bbbbbbbbbbbbbbbbbbbbbbbb";
inline const char* kCredentialC = "credential-cccccccccccccccccccccccc";
inline const char* kCredentialD = "credential-dddddddddddddddddddddddd";

}  // namespace servicetest
