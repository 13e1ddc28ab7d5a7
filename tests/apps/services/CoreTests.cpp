/*
 * Tests the services core without a network: hashing, player identities, lobbies, refusals, rate
 * limits and relay allocations. Most tests sign players in through CoreFixture, send requests with
 * their tokens and check the status and the JSON that come back. Time moves only when a test
 * changes the fixture's clock, so expiry and refill come out as exact numbers. The relay's side is
 * called directly on the core, with ids and keys taken from the HTTP replies.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "CoreFixture.h"
#include "Sha256.h"
#include "SqlitePlayerStore.h"
#include "engine/online/ServicesProtocol.h"

namespace {

using namespace servicetest;
using engine::online::relay::RefusalReason;

TEST(Sha256, MatchesTheStandardVectors) {
    EXPECT_EQ(services::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(services::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(services::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Covers many blocks in a row: 1000 bytes are 15 blocks of 64 and 40 bytes over, and the
    // padding still fits into the sixteenth.
    EXPECT_EQ(services::Sha256Hex(std::string(1000, 'a')),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(SignIn, OneCredentialAndProfileIsOnePlayerAndEachSignInHasItsOwnToken) {
    CoreFixture f;
    const auto first = f.SignIn(kCredentialA);
    const auto again = f.SignIn(kCredentialA);
    const auto otherProfile = f.SignIn(kCredentialA, "profile_7");
    const auto otherDevice = f.SignIn(kCredentialB);
    ASSERT_FALSE(first.id.empty());
    EXPECT_EQ(first.id, again.id);
    // The player is the same but the session is not, so a second sign-in does not hand out the
    // first one's token again.
    EXPECT_NE(first.token, again.token);
    // With 64 possible characters each one carries 6 bits, so 22 give 132 and 21 would give just
    // 126.
    EXPECT_GE(first.token.size(), 22u) << "at least 128 bits";
    EXPECT_NE(first.id, otherProfile.id);
    EXPECT_NE(first.id, otherDevice.id);
}

TEST(SignIn, PlayerIdentitiesSurviveARestartInSqliteInWalMode) {
    // The process id in the name keeps test runs side by side apart. A directory left by an
    // earlier run under the same id is removed first, or its players would be found here.
    const auto dir =
        std::filesystem::temp_directory_path() / ("services-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string id;
    {
        // The inner block closes this store before the next one opens the same directory, so what
        // is read later must have come from disk.
        services::SqlitePlayerStore store(dir);
        EXPECT_EQ(store.JournalMode(), "wal");
        // The last argument is the id for a player that does not exist yet. When one does, its
        // stored id comes back, which is why "second-id" and "other" are not returned after
        // reopening.
        id = store.FindOrCreatePlayer(services::Sha256Hex(kCredentialA), "default", "first-id");
        // A profile that looks like SQL is data, nothing more.
        EXPECT_EQ(store.FindOrCreatePlayer("x", "'); DROP TABLE players; --", "odd"), "odd");
    }
    services::SqlitePlayerStore reopened(dir);
    EXPECT_EQ(reopened.FindOrCreatePlayer(services::Sha256Hex(kCredentialA), "default", "second-id"), id);
    EXPECT_EQ(reopened.FindOrCreatePlayer("x", "'); DROP TABLE players; --", "other"), "odd");
    std::filesystem::remove_all(dir);
}

TEST(Lobbies, CreateJoinUpdateAndReadAsTheirMembersSeeThem) {
    CoreFixture f;
    const auto host = f.SignIn(kCredentialA), guest = f.SignIn(kCredentialB);
    const json lobby = f.CreateLobby(host);
    const std::string code = lobby["lobbyCode"], id = lobby["id"];
    ASSERT_EQ(code.size(), services::CodeLength);
    // Looks up each character in the alphabet, so a code with a character outside it fails and is
    // printed.
    for (char c : code) EXPECT_NE(std::string(services::CodeAlphabet).find(c), std::string::npos) << code;
    EXPECT_EQ(lobby["hostId"], host.id);
    EXPECT_EQ(lobby["players"][0]["id"], host.id);

    // Codes are typed by people: case does not matter.
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    const auto joined = f.Join(guest, lower);
    ASSERT_EQ(joined.status, 200) << joined.body;
    EXPECT_EQ(f.Json(joined)["players"].size(), 2u);
    EXPECT_EQ(f.Json(joined)["players"][1]["data"]["Name"]["value"], "Guest");
    // A repeated join is answered like the first and adds no second entry; the count of 2 after
    // the update confirms it.
    EXPECT_EQ(f.Join(guest, code).status, 200) << "joining again keeps the one place";

    const auto updated = f.Call("PATCH", "/v1/lobbies/" + id, host.token,
                                R"({"data":{"code":{"value":"RELAY1","visibility":"member"}}})");
    ASSERT_EQ(updated.status, 200) << updated.body;
    // Read with the guest's token: a value with member visibility set by the host must reach the
    // other members.
    const json seen = f.Json(f.Call("GET", "/v1/lobbies/" + id, guest.token));
    EXPECT_EQ(seen["data"]["code"]["value"], "RELAY1");
    EXPECT_EQ(seen["players"].size(), 2u);
    // The version grows with changes, so someone reading again can tell that the lobby is not the
    // one seen before.
    EXPECT_GT(seen["version"].get<int64_t>(), lobby["version"].get<int64_t>());

    // A member leaves by itself; the host removing itself ends the lobby.
    EXPECT_EQ(f.Call("DELETE", "/v1/lobbies/" + id + "/players/" + guest.id, guest.token).status, 204);
    EXPECT_EQ(f.Json(f.Call("GET", "/v1/lobbies/" + id, host.token))["players"].size(), 1u);
    EXPECT_EQ(f.Call("DELETE", "/v1/lobbies/" + id + "/players/" + host.id, host.token).status, 204);
    // 410 and not 404: the lobby is remembered as gone after its host has left, and the one who
    // asks learns that it did exist.
    EXPECT_EQ(f.Call("GET", "/v1/lobbies/" + id, host.token).status, 410);
}

TEST(Lobbies, GoneLobbiesAndUnknownCodesSayWhy) {
    CoreFixture f;
    const auto host = f.SignIn(kCredentialA), guest = f.SignIn(kCredentialB);
    // Three lobbies for three fates: one deleted by its host, one left alone until it expires, one
    // kept alive by a read.
    const json deleted = f.CreateLobby(host);
    ASSERT_EQ(f.Call("DELETE", "/v1/lobbies/" + deleted["id"].get<std::string>(), host.token).status, 204);
    const json idle = f.CreateLobby(host);
    const json kept = f.CreateLobby(host);
    // 20 s is still within the 30 s lifetime, so the read that follows finds the lobby alive and
    // starts its time anew.
    f.now += 20'000;
    ASSERT_EQ(f.Call("GET", "/v1/lobbies/" + kept["id"].get<std::string>(), host.token).status, 200);
    f.now += 15'000;  // idle: 35 s untouched; kept: 15 s since its last read

    struct Case {
        std::string what;
        services::HttpResponse response;
        int status;
        std::string message;
    };
    // The requests are sent right here, in the order listed, while the table is being built; the
    // loop below merely compares the stored replies.
    const std::vector<Case> cases = {
        {"unknown code", f.Join(guest, "ZZZZZZ"), 404, "No lobby has this code"},
        {"deleted, by code", f.Join(guest, deleted["lobbyCode"]), 410,
         "The lobby has been deleted by its host"},
        {"deleted, by id", f.Call("GET", "/v1/lobbies/" + deleted["id"].get<std::string>(), host.token), 410,
         "The lobby has been deleted by its host"},
        {"expired", f.Join(guest, idle["lobbyCode"]), 410, "The lobby has expired"},
        {"unknown id", f.Call("GET", "/v1/lobbies/nosuchlobby", host.token), 404, "The lobby does not exist"},
        {"attended", f.Join(guest, kept["lobbyCode"]), 200, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.response.status, c.status) << c.what << ": " << c.response.body;
        // The attended lobby is joined with success and has no message to look for.
        if (!c.message.empty())
            EXPECT_NE(c.response.body.find(c.message), std::string::npos)
                << c.what << ": " << c.response.body;
    }
}

// Every refusal answers with its status and message, and leaves the server as it was.
TEST(Refusals, EachRefusedRequestGetsItsStatusAndMessageAndTouchesNothing) {
    CoreFixture f;
    // Takes effect through Rebuild, which comes before the sign-ins because sessions are made by
    // the core in use. No token here sends anywhere near 50 requests, so no refusal below is due
    // to the rate.
    f.limits.requestsPerSecond = 50;
    f.Rebuild();
    const auto host = f.SignIn(kCredentialA), guest = f.SignIn(kCredentialB),
               outsider = f.SignIn(kCredentialC);
    const auto late = f.SignIn(kCredentialD);
    // Host and guest fill the two places, which the case of the full lobby relies on.
    const json lobby = f.CreateLobby(host, 2);
    const std::string id = lobby["id"], code = lobby["lobbyCode"];
    ASSERT_EQ(f.Join(guest, code).status, 200);
    // A single connection, taken by the guest below, so the outsider later finds the allocation
    // full.
    const json allocation = f.CreateAllocation(host, 1);
    const std::string allocationId = allocation["allocationId"];
    const std::string joinCode =
        f.Json(f.Call("POST", "/v1/allocations/" + allocationId + "/joincode", host.token))["joinCode"];
    ASSERT_EQ(f.Call("POST", "/v1/joins", guest.token, json{{"joinCode", joinCode}}.dump()).status, 200);
    const std::string update = R"({"data":{"code":{"value":"X","visibility":"member"}}})";

    // An expired token: signed in long ago (its lifetime is 60 s).
    const int64_t start = f.now;
    // Signing in 61 s in the past gives a token that ran out one second ago. Moving the clock
    // forward would have expired the other tokens and the lobby too.
    f.now -= 61'000;
    const auto expired = f.SignIn(kCredentialC, "old");
    f.now = start;

    struct Case {
        const char* what;
        // Kept as a function and not as a reply, so that each request runs on its own between two
        // looks at the server's state.
        std::function<services::HttpResponse()> request;
        int status;
        const char* message;
    };
    // Apart from its fault, a request is well formed. The oversized body, for example, is valid
    // JSON behind 5000 spaces, so its 5002 bytes over the limit of 4096 are the reason for the
    // 413.
    const std::vector<Case> cases = {
        {"no token", [&] { return f.Call("GET", "/v1/lobbies/" + id, ""); }, 401,
         "A session token is required"},
        {"not a bearer",
         [&] {
             // Goes to the core directly, because Call would put "Bearer " in front of the header.
             return f.core->Handle({"GET", "/v1/lobbies/" + id, "Basic abc", ""});
         },
         401, "A session token is required"},
        {"forged token", [&] { return f.Call("PATCH", "/v1/lobbies/" + id, host.token + "x", update); }, 401,
         "The session token is not valid"},
        {"expired token", [&] { return f.Call("DELETE", "/v1/lobbies/" + id, expired.token); }, 401,
         "The session token has expired"},
        {"update by a member", [&] { return f.Call("PATCH", "/v1/lobbies/" + id, guest.token, update); }, 403,
         "Only the lobby's host can change its data"},
        {"update by an outsider",
         [&] { return f.Call("PATCH", "/v1/lobbies/" + id, outsider.token, update); }, 403,
         "The player is not a member of the lobby"},
        {"delete by a member", [&] { return f.Call("DELETE", "/v1/lobbies/" + id, guest.token); }, 403,
         "Only the lobby's host can delete it"},
        {"read by an outsider", [&] { return f.Call("GET", "/v1/lobbies/" + id, outsider.token); }, 403,
         "The player is not a member of the lobby"},
        {"remove by a non-host",
         [&] { return f.Call("DELETE", "/v1/lobbies/" + id + "/players/" + host.id, guest.token); }, 403,
         "Only the player itself or the lobby's host can remove a player"},
        {"join a full lobby", [&] { return f.Join(outsider, code); }, 409, "The lobby is full"},
        {"member id of someone else",
         [&] {
             // The lobby is also full at this point, so the expected 403 shows that a foreign
             // player id is refused before the places are counted.
             return f.Call("POST", "/v1/lobbies/join", outsider.token,
                           json{{"lobbyCode", code}, {"player", {{"id", host.id}}}}.dump());
         },
         403, "not the signed-in player's"},
        {"malformed body", [&] { return f.Call("PATCH", "/v1/lobbies/" + id, host.token, "{\"data\": [1,"); },
         400, "the body is not valid JSON"},
        {"wrong field type",
         [&] { return f.Call("POST", "/v1/lobbies", host.token, R"({"name": 5, "maxPlayers": 2})"); }, 400,
         "field 'name' must be a string"},
        {"too many members",
         [&] { return f.Call("POST", "/v1/lobbies", host.token, R"({"name":"C","maxPlayers":5})"); }, 400,
         "A lobby has at most 4 members"},
        {"oversized body",
         [&] { return f.Call("POST", "/v1/lobbies", host.token, std::string(5000, ' ') + "{}"); }, 413,
         "larger than 4096 bytes"},
        {"join code of someone else's allocation",
         [&] { return f.Call("POST", "/v1/allocations/" + allocationId + "/joincode", guest.token); }, 403,
         "Only the allocation's host can get its join code"},
        {"join a full allocation",
         [&] {
             return f.Call("POST", "/v1/joins", outsider.token, json{{"joinCode", joinCode}}.dump());
         },
         409, "The relay allocation is full"},
        {"unknown join code",
         [&] { return f.Call("POST", "/v1/joins", outsider.token, R"({"joinCode":"QQQQQQ"})"); }, 404,
         "No relay allocation has this join code"},
        {"unknown route", [&] { return f.Call("GET", "/v1/everything", host.token); }, 404,
         "There is no such route"},
    };
    // Taken after the set-up, so lobby, members and allocation are part of what must stay the
    // same.
    const json before = f.core->Snapshot();
    for (const auto& c : cases) {
        const auto response = c.request();
        EXPECT_EQ(response.status, c.status) << c.what << ": " << response.body;
        // The status is repeated in the body, and both copies have to agree.
        const json body = f.Json(response);
        EXPECT_EQ(body["status"], c.status) << c.what;
        EXPECT_NE(body["message"].get<std::string>().find(c.message), std::string::npos)
            << c.what << ": " << response.body;
        // Compared after each case and not once at the end, so a change is reported under the name
        // of the request that made it.
        EXPECT_EQ(f.core->Snapshot(), before) << c.what << " changed the server's state";
    }
    (void)late;
}

TEST(Limits, RequestsPerTokenPerSecondAndAllocationsPerPlayer) {
    CoreFixture f;
    f.limits.requestsPerSecond = 5;
    f.Rebuild();
    const auto host = f.SignIn(kCredentialA), other = f.SignIn(kCredentialB);
    const json lobby = f.CreateLobby(host);
    const std::string path = "/v1/lobbies/" + lobby["id"].get<std::string>();
    // Four reads follow the create and make 5; the sixth request is refused and ends the loop. The
    // bound of 20 stops it if nothing is ever refused.
    int accepted = 1;  // the create
    while (accepted < 20 && f.Call("GET", path, host.token).status == 200) ++accepted;
    EXPECT_EQ(accepted, 5) << "a full bucket of 5";
    const auto refused = f.Call("GET", path, host.token);
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("Too many requests"), std::string::npos);
    EXPECT_EQ(f.Call("GET", "/v1/health", "").status, 200)
        << "other sessions and open routes are not limited";
    // The other player's token has a budget of its own, which the host's requests have not
    // touched.
    EXPECT_EQ(f.CreateAllocation(other).is_object(), true);
    // At 5 requests a second, 400 ms give back 0.4 * 5 = 2, so two reads pass and the third is
    // refused.
    f.now += 400;  // two more requests' worth
    EXPECT_EQ(f.Call("GET", path, host.token).status, 200);
    EXPECT_EQ(f.Call("GET", path, host.token).status, 200);
    EXPECT_EQ(f.Call("GET", path, host.token).status, 429);

    // Long enough to fill the budget again. The three creates below fit into it, so the 429 on the
    // third comes from the limit of two allocations per player; the message check tells the two
    // kinds apart.
    f.now += 10'000;
    ASSERT_TRUE(f.CreateAllocation(host).is_object());
    ASSERT_TRUE(f.CreateAllocation(host).is_object());
    const auto third = f.Call("POST", "/v1/allocations", host.token, R"({"maxConnections":1})");
    EXPECT_EQ(third.status, 429);
    EXPECT_NE(third.body.find("relay allocations"), std::string::npos);
}

TEST(Allocations, JoinGivesEachClientASlotAndTheRelayChecksIdAndKey) {
    CoreFixture f;
    const auto host = f.SignIn(kCredentialA), a = f.SignIn(kCredentialB), b = f.SignIn(kCredentialC);
    const json allocation = f.CreateAllocation(host, 2);
    // Parsed with the engine's own protocol code, so the test also fails if the server's JSON and
    // the client's reading of it drift apart.
    const auto parsed = engine::online::protocol::ParseAllocation(allocation);
    EXPECT_EQ(parsed.relayServer.port, 4000);
    const std::string joinCode = f.Json(
        f.Call("POST", "/v1/allocations/" + parsed.allocationId + "/joincode", host.token))["joinCode"];
    EXPECT_EQ(f.Json(f.Call("POST", "/v1/allocations/" + parsed.allocationId + "/joincode",
                            host.token))["joinCode"],
              joinCode)
        << "one join code per allocation";
    // The host already belongs to its allocation and cannot take one of the client places as well.
    EXPECT_EQ(f.Call("POST", "/v1/joins", host.token, json{{"joinCode", joinCode}}.dump()).status, 409);

    auto join = [&](const CoreFixture::Player& p) {
        return engine::online::protocol::ParseJoinAllocation(
            f.Json(f.Call("POST", "/v1/joins", p.token, json{{"joinCode", joinCode}}.dump())));
    };
    const auto joinA = join(a), joinB = join(b);
    EXPECT_EQ(joinA.hostConnectionData, parsed.connectionData);
    // Each client gets an allocation id of its own to bind with; the bind's reply then names the
    // host's allocation they share.
    EXPECT_NE(joinA.allocationId, joinB.allocationId);

    const auto hostBind = f.core->RelayBind(parsed.IdBytes(), parsed.key);
    EXPECT_TRUE(hostBind.accepted);
    // Slot 0 is the host's. The clients get 1 and 2, and the set comparison accepts them in either
    // order.
    EXPECT_EQ(hostBind.slot, 0);
    const auto bindA = f.core->RelayBind(joinA.IdBytes(), joinA.key);
    const auto bindB = f.core->RelayBind(joinB.IdBytes(), joinB.key);
    EXPECT_EQ(bindA.allocationId, parsed.allocationId);
    EXPECT_EQ(bindA.playerId, a.id);
    EXPECT_EQ(std::set<int>({bindA.slot, bindB.slot}), (std::set<int>{1, 2}));
    // The id is known but the key belongs to the other client, so the reason is the key and not an
    // unknown allocation.
    EXPECT_EQ(f.core->RelayBind(joinA.IdBytes(), joinB.key).reason, RefusalReason::WrongKey);

    // Joining again (a reconnect) keeps the slot; the old key stops working.
    const auto rejoinA = join(a);
    EXPECT_EQ(f.core->RelayBind(rejoinA.IdBytes(), rejoinA.key).slot, bindA.slot);
    // The reason is an unknown allocation, not a wrong key: joining again replaced the id together
    // with the key.
    EXPECT_EQ(f.core->RelayBind(joinA.IdBytes(), joinA.key).reason, RefusalReason::UnknownAllocation);

    // Without its host the allocation ends for everyone: the client's newest id no longer binds
    // and the join code is not found.
    f.core->RelayHostLeft(parsed.allocationId);
    EXPECT_FALSE(f.core->AllocationAlive(parsed.allocationId));
    EXPECT_EQ(f.core->RelayBind(rejoinA.IdBytes(), rejoinA.key).reason, RefusalReason::UnknownAllocation);
    EXPECT_EQ(f.Call("POST", "/v1/joins", a.token, json{{"joinCode", joinCode}}.dump()).status, 404);
}

TEST(Allocations, AnAllocationWhoseHostNeverReachesTheRelayExpires) {
    CoreFixture f;
    const auto host = f.SignIn(kCredentialA);
    const auto waiting = engine::online::protocol::ParseAllocation(f.CreateAllocation(host));
    const auto bound = engine::online::protocol::ParseAllocation(f.CreateAllocation(host));
    ASSERT_TRUE(f.core->RelayBind(bound.IdBytes(), bound.key).accepted);
    // One second past the 20 s lifetime. Sweep then drops the allocation whose host never bound,
    // while the bound one lives on although it is just as old.
    f.now += 21'000;
    f.core->Sweep();
    EXPECT_FALSE(f.core->AllocationAlive(waiting.allocationId));
    EXPECT_TRUE(f.core->AllocationAlive(bound.allocationId));
    // A player may have two allocations. With one of the two gone there is room again; if it still
    // counted, this third create would be refused.
    EXPECT_TRUE(f.CreateAllocation(host).is_object()) << "an expired allocation no longer counts";
}

}  // namespace
