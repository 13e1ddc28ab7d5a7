/*
 * Sends one fuzzed request to an in-memory ServicesCore and checks the reply and the state it
 * leaves. The core is first set up through its own routes with a signed-in host, a lobby and an
 * allocation, so the request can name real ids and carry a real token. A snapshot taken after that
 * setup is compared with the state after a refusal. The same body text then goes through the
 * client-side decoders.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "PlayerStore.h"
#include "ServicesCore.h"
#include "engine/online/ServicesException.h"
#include "engine/online/ServicesProtocol.h"
#include "tests/fuzz/FuzzSupport.h"

using nlohmann::json;
namespace protocol = engine::online::protocol;

namespace {

// Every reply is a JSON error body or a success the client can read back.
void CheckReply(const services::HttpResponse& reply, const std::string& what) {
    FUZZ_CHECK(reply.status >= 200 && reply.status < 600, what + ": status " + std::to_string(reply.status));
    // A 204 has nothing to parse, so it is settled before the JSON check below, which an empty
    // body would fail.
    if (reply.status == 204) {
        FUZZ_CHECK(reply.body.empty(), what + ": a 204 with a body");
        return;
    }
    const json body = json::parse(reply.body, nullptr, false);
    FUZZ_CHECK(body.is_object(), what + ": a reply that is not a JSON object: " + reply.body);
    // The error body repeats the HTTP status and the two must agree: a 404 whose body says 400
    // fails here.
    if (reply.status >= 400) {
        const auto error = protocol::ParseErrorReply(reply.body);
        FUZZ_CHECK(error && error->status == reply.status && !error->message.empty(),
                   what + ": " + reply.body);
    }
}

// Client-side decoders of the same text: they may refuse it, only with ProtocolException.
void DecodeAsReply(const std::string& text) {
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return;
    // A ProtocolException counts as an allowed refusal. Another exception type passes through this
    // handler and ends the run as a finding.
    auto attempt = [&](auto decode) {
        try {
            decode(parsed);
        } catch (const engine::online::ProtocolException&) {
        }
    };
    attempt([](const json& j) { protocol::ParseLobby(j); });
    attempt([](const json& j) { protocol::ParseAllocation(j); });
    attempt([](const json& j) { protocol::ParseJoinAllocation(j); });
    attempt([](const json& j) { protocol::ParseSignInReply(j); });
    attempt([](const json& j) { protocol::ParseJoinCodeReply(j); });
    // Called outside attempt because it takes the raw text and reports a refusal through an empty
    // result, so even a ProtocolException from it is a failure.
    protocol::ParseErrorReply(text);
}

}  // namespace

// Byte 0: the route (and method); byte 1: which token (none, valid, forged); byte 2: a path
// segment from the input instead of a real id. The rest is the body (and that segment).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t route = steer.Byte();
    const uint8_t token = steer.Byte();
    const uint8_t segmentMode = steer.Byte();
    const std::string body = steer.Rest();

    // The core's clock reads this variable by reference and nothing advances it, so no time passes
    // during a run.
    int64_t now = 1000;
    services::Limits limits;
    limits.maxBodyBytes = 2048;
    services::ServicesCore core(limits, std::make_shared<services::MemoryPlayerStore>(),
                                [&now] { return now; });
    auto signIn = [&](const char* credential) {
        const auto reply = core.Handle({"POST", "/v1/auth/anonymous", "",
                                        json{{"credential", credential}, {"profile", "default"}}.dump()});
        return json::parse(reply.body);
    };
    const json host = signIn("fuzz-host-credential-aaaaaaaa");
    const std::string bearer = "Bearer " + host["sessionToken"].get<std::string>();
    const json lobby =
        json::parse(core.Handle({"POST", "/v1/lobbies", bearer, R"({"name":"Crew","maxPlayers":4})"}).body);
    const json allocation =
        json::parse(core.Handle({"POST", "/v1/allocations", bearer, R"({"maxConnections":2})"}).body);
    const std::string lobbyId = lobby["id"], allocationId = allocation["allocationId"];
    const json before = core.Snapshot();

    const std::string auth = token % 3 == 0 ? "" : token % 3 == 1 ? bearer : bearer + "x";
    // substr from 0 is valid on an empty body, so a short input gives an empty segment and not an
    // exception.
    const std::string segment = segmentMode % 2 ? body.substr(0, 40) : lobbyId;
    const std::string allocationSegment = segmentMode % 2 ? body.substr(0, 40) : allocationId;
    struct Shape {
        const char* method;
        std::string path;
    };
    const Shape shapes[] = {
        {"POST", "/v1/auth/anonymous"},
        {"POST", "/v1/lobbies"},
        {"POST", "/v1/lobbies/join"},
        {"GET", "/v1/lobbies/" + segment},
        {"PATCH", "/v1/lobbies/" + segment},
        {"DELETE", "/v1/lobbies/" + segment},
        {"DELETE", "/v1/lobbies/" + segment + "/players/" + body.substr(0, 20)},
        {"POST", "/v1/allocations"},
        {"POST", "/v1/allocations/" + allocationSegment + "/joincode"},
        {"POST", "/v1/joins"},
        {"GET", "/" + body.substr(0, 60)},
    };
    // Wraps the byte onto the eleven shapes: 10 is the last one, 11 starts again at sign-in and
    // 255 gives index 2, the lobby join.
    const Shape& shape = shapes[route % (sizeof(shapes) / sizeof(shapes[0]))];
    const auto reply = core.Handle({shape.method, shape.path, auth, body});
    CheckReply(reply, std::string(shape.method) + " " + shape.path);
    // A 429 is exempt from the comparison, so a request refused with it may leave a different
    // snapshot.
    if (reply.status >= 400)
        FUZZ_CHECK(core.Snapshot() == before || reply.status == 429, "a refusal changed the state");
    DecodeAsReply(body);
    return 0;
}
