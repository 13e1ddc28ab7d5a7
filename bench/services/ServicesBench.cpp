// Throughput of the services' HTTP API and the relay's cost over a direct ENet link, on loopback.
// Both run the server in this process (the same code as the services program).

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "HttpFrontend.h"
#include "PlayerStore.h"
#include "RelayServer.h"
#include "ServicesCore.h"
#include "engine/online/RelayConnection.h"
#include "engine/online/ServicesProtocol.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Core comes first because relay and HTTP front end are built on a reference to it; members are
// destroyed in reverse, so it also outlives them.
struct Server {
    std::unique_ptr<services::ServicesCore> core;
    std::unique_ptr<services::HttpFrontend> http;
    std::unique_ptr<services::RelayServer> relay;

    static Server& Get() {
        // Built on first use. Initialisation of a local static is thread-safe, so when the
        // benchmark's 100 threads arrive together one builds the server and the rest wait. Both
        // benchmarks share this instance and its player store.
        static Server server;
        return server;
    }

private:
    Server() {
        services::Limits limits;
        // Set so high that the request limit doesn't cap the throughput being measured.
        limits.requestsPerSecond = 1e9;
        limits.maxSessionsPerPlayer = 4;
        core =
            std::make_unique<services::ServicesCore>(limits, std::make_shared<services::MemoryPlayerStore>());
        relay = std::make_unique<services::RelayServer>(*core, services::RelayConfig{});
        // Open comes before Port is read, and the endpoint is set before HTTP starts, so no
        // request can be answered before the core knows where the relay is.
        relay->Open();
        core->SetRelayEndpoint({"127.0.0.1", relay->Port()});
        relay->Start();
        // Port 0 lets the system choose a free one; clients ask for it through Port().
        http = std::make_unique<services::HttpFrontend>(*core, "127.0.0.1", 0, 128);
        http->Start();
    }
};

// Sends one JSON request and folds every failure (no answer, a status of 300 or more, a body that
// isn't an object) into an empty object. Callers read fields with a default, so a failure travels
// on as an empty string instead of an exception.
json Post(httplib::Client& client, const std::string& path, const std::string& token, const json& body) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto result = client.Post(path.c_str(), headers, body.dump(), "application/json");
    if (!result || result->status >= 300) {
        // Failures are silent unless BENCH_DEBUG is set in the environment; -1 stands for no
        // response at all.
        if (getenv("BENCH_DEBUG"))
            fprintf(stderr, "%s -> %d %s\n", path.c_str(), result ? result->status : -1,
                    result ? result->body.c_str() : httplib::to_string(result.error()).c_str());
        return json::object();
    }
    // The false turns parse exceptions off: bad input gives a discarded value, which fails the
    // object test below.
    json parsed = json::parse(result->body, nullptr, false);
    return parsed.is_object() ? parsed : json::object();
}

// Each of 100 clients (its own kept-alive connection) signs in, creates a lobby and has its
// guest join it: three requests per iteration.
void BM_SignInCreateJoin(benchmark::State& state) {
    auto& server = Server::Get();
    httplib::Client client("127.0.0.1:" + std::to_string(server.http->Port()));
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string index = std::to_string(state.thread_index());
    // Pads the thread index to eight digits, so thread 7 uses 00000007 and thread 42 uses
    // 00000042. This gives each thread its own host and guest.
    const std::string hostCredential = "bench-host-credential-" + std::string(8 - index.size(), '0') + index;
    const std::string guestCredential =
        "bench-guest-credential-" + std::string(8 - index.size(), '0') + index;
    // A hundred connections at once can overflow the server's short accept queue: retry, as a
    // player's client would.
    json guest;
    for (int attempt = 0; attempt < 20 && !guest.contains("sessionToken"); ++attempt)
        guest =
            Post(client, "/v1/auth/anonymous", "", {{"credential", guestCredential}, {"profile", "default"}});
    // The guest signs in once, before timing; the host signs in again on every iteration.
    const std::string guestToken = guest.value("sessionToken", "");
    int64_t failures = 0;
    for (auto _ : state) {
        const json host =
            Post(client, "/v1/auth/anonymous", "", {{"credential", hostCredential}, {"profile", "default"}});
        const json lobby = Post(client, "/v1/lobbies", host.value("sessionToken", ""),
                                {{"name", "Crew"}, {"maxPlayers", 4}});
        const json joined =
            Post(client, "/v1/lobbies/join", guestToken, {{"lobbyCode", lobby.value("lobbyCode", "")}});
        // A failed sign-in or lobby leaves an empty token or code for the next request, so
        // checking the last answer is enough, and an iteration counts as one failure at most.
        if (!joined.is_object() || !joined.contains("players")) ++failures;
    }
    state.SetItemsProcessed(state.iterations() * 3);
    // Threads' counts are summed and divided by the number of threads: 5 failures over 100 threads
    // show as 0.05.
    state.counters["failures"] =
        benchmark::Counter(static_cast<double>(failures), benchmark::Counter::kAvgThreads);
}
// Iterations are per thread, so 100 threads make 1000 iterations and 3000 requests. Real time is
// used because the clients mostly wait on the network, which CPU time would miss.
BENCHMARK(BM_SignInCreateJoin)->Threads(100)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Services both ENet hosts until `done`, with a bound so that a lost packet cannot hang the run.
template <class Done>
bool Spin(Done done) {
    // The predicate does the servicing itself and is tried before each look at the clock, so it
    // runs at least once. The loop doesn't sleep, which keeps wake-up delays out of the round
    // trips.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done())
        if (Clock::now() > deadline) return false;
    return true;
}

// One round trip client -> host -> client through the relay, against the same over a direct
// ENet connection; the counters give both and their ratio.
void BM_RelayRoundTripAgainstDirect(benchmark::State& state) {
    auto& server = Server::Get();
    httplib::Client http("127.0.0.1:" + std::to_string(server.http->Port()));
    auto signIn = [&](const std::string& credential) {
        return Post(http, "/v1/auth/anonymous", "", {{"credential", credential}, {"profile", "default"}})
            .value("sessionToken", "");
    };
    const std::string hostToken = signIn("bench-relay-host-credential-1"),
                      guestToken = signIn("bench-relay-guest-credential-1");
    // The host reserves room for one guest and turns the allocation into a join code, which the
    // guest then trades for its own connection data.
    const auto allocation = engine::online::protocol::ParseAllocation(
        Post(http, "/v1/allocations", hostToken, {{"maxConnections", 1}}));
    const std::string code = Post(http, "/v1/allocations/" + allocation.allocationId + "/joincode", hostToken,
                                  json::object())["joinCode"];
    const auto joined = engine::online::protocol::ParseJoinAllocation(
        Post(http, "/v1/joins", guestToken, {{"joinCode", code}}));

    engine::online::RelayConnection host, guest;
    host.Connect(allocation);
    guest.Connect(joined);
    // Both ends live on this thread, so they are serviced in turn until both are bound; sending
    // starts only after that.
    Spin([&] {
        host.Service(0);
        guest.Service(0);
        return host.IsBound() && guest.IsBound();
    });

    // The direct baseline: two ENet hosts on loopback.
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* listener = enet_host_create(&address, 1, 2, 0, 0);
    ENetAddress bound{};
    // The listener was bound to port 0, so the port the system picked has to be read back before
    // the dialer can connect.
    enet_socket_get_address(listener->socket, &bound);
    bound.host = address.host;
    ENetHost* dialer = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* toListener = enet_host_connect(dialer, &bound, 2, 0);
    ENetPeer* toDialer = nullptr;
    // The handshake needs both hosts serviced. The listener's connect event supplies the peer that
    // echoes are sent to; the dialer's events are drained and its progress is read from the peer
    // state.
    Spin([&] {
        ENetEvent e;
        while (enet_host_service(listener, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_CONNECT) toDialer = e.peer;
        while (enet_host_service(dialer, &e, 0) > 0) {
        }
        return toDialer != nullptr && toListener->state == ENET_PEER_STATE_CONNECTED;
    });

    const uint8_t ping[32] = {1};
    double relayNs = 0, directNs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // Flush sends the packet at once instead of leaving it for the next Service call.
        guest.Send(0, ping, sizeof(ping), 0, true);
        guest.Flush();
        bool echoed = false, back = false;
        Spin([&] {
            for (const auto& e : host.Service(0))
                if (e.kind == engine::online::RelayConnection::Event::Kind::Data) {
                    host.Send(e.slot, e.payload.data(), e.payload.size(), 0, true);
                    host.Flush();
                    echoed = true;
                }
            for (const auto& e : guest.Service(0))
                if (e.kind == engine::online::RelayConnection::Event::Kind::Data) back = true;
            return echoed && back;
        });
        // Each path is timed with its own clock, because the framework's figure for an iteration
        // covers both round trips together.
        relayNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();

        start = Clock::now();
        enet_peer_send(toListener, 0, enet_packet_create(ping, sizeof(ping), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(dialer);
        back = false;
        Spin([&] {
            ENetEvent e;
            while (enet_host_service(listener, &e, 0) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    // The echo is a new packet with its own copy of the data, so the received one
                    // can be destroyed right after. Packets sent pass to ENet, while received ones
                    // are ours to free.
                    enet_peer_send(
                        toDialer, 0,
                        enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
                    enet_packet_destroy(e.packet);
                    enet_host_flush(listener);
                }
            while (enet_host_service(dialer, &e, 0) > 0)
                if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(e.packet);
                    back = true;
                }
            return back;
        });
        directNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    // Nanoseconds over all iterations become microseconds for one: 20,000,000 ns over 200
    // iterations is 100.
    state.counters["relay_us"] = relayNs / n / 1000.0;
    state.counters["direct_us"] = directNs / n / 1000.0;
    state.counters["ratio"] = directNs > 0 ? relayNs / directNs : 0.0;
    // The peer is part of the dialer's host, so it is reset before that host is destroyed.
    enet_peer_reset(toListener);
    enet_host_destroy(dialer);
    enet_host_destroy(listener);
    host.Disconnect();
    guest.Disconnect();
}
BENCHMARK(BM_RelayRoundTripAgainstDirect)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
