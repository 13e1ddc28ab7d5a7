/*
 * Starts the services program as a child process and plays a crew of three against it: sign-in,
 * lobby, relay allocation, frames over the relay, then a server restart. ServicesProcess owns the
 * child and learns its ports from its output, while Installation wraps one game whose app the test
 * steps by hand. Requests answer through callbacks or pollable results, so the test starts one and
 * then calls StepAll until a captured variable changes. Later steps need what earlier ones leave
 * behind: the player ids, the lobby code, the relay code and the allocations. All installations
 * share this process, so Installation's methods make their own app current before touching it.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/online/OnlineServices.h"
#include "engine/online/RelayConnection.h"
#include "engine/storage/DeviceStorage.h"
#include "game/online/network/NetworkService.h"
#include "game/online/services/AllocationService.h"
#include "game/online/services/AuthService.h"
#include "game/online/services/RoomService.h"
#include "game/online/services/VessorService.h"
#include "harness/GameHarness.h"

namespace {

using Kind = engine::online::RelayConnection::Event::Kind;

// The real services program, started on free ports; its first line tells which.
class ServicesProcess {
public:
    // Forks, points the child's standard output at a pipe and reads until the ports are known. If
    // the pipe or the fork fails, or the child ends early, the ports stay 0, which the test checks
    // for.
    explicit ServicesProcess(const std::filesystem::path& dataDir) {
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string dir = dataDir.string();
            execl(SERVICES_BINARY, SERVICES_BINARY, "--port", "0", "--data-dir", dir.c_str(), "--lobby-ttl",
                  "120", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers that
            // the fork copied from the test process.
            _exit(127);
        }
        // The parent has to give up its own write end, or the read below would never see end of
        // file once the child is gone.
        close(out[1]);
        _out = out[0];
        std::string text;
        const std::regex line(R"(listening http=([0-9.]+):([0-9]+) relay=([0-9.]+):([0-9]+))");
        // At most 100 waits of 100 ms, so a silent child costs about ten seconds. The chunks are
        // gathered in text because the line can arrive split over several reads.
        for (int waited = 0; waited < 100 && _httpPort == 0; ++waited) {
            pollfd fd{_out, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(_out, buffer, sizeof(buffer));
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            std::smatch m;
            if (std::regex_search(text, m, line)) {
                // Groups 1 and 3 are the hosts, groups 2 and 4 the ports.
                _httpPort = std::stoi(m[2]);
                _relayPort = std::stoi(m[4]);
            }
        }
        _banner = text;
    }
    ~ServicesProcess() { Stop(); }

    // Asks the child to end and blocks until it has. Both handles are reset to -1, so a second
    // call, such as the destructor's after an explicit Stop, does nothing.
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
            // A child that dies from the signal itself gives -1; a real exit code means that it
            // handled SIGTERM and returned.
            _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            _pid = -1;
        }
        if (_out >= 0) close(_out);
        _out = -1;
    }

    // Connects over loopback, whatever host the banner names.
    std::string Address() const { return "127.0.0.1:" + std::to_string(_httpPort); }
    int HttpPort() const { return _httpPort; }
    int RelayPort() const { return _relayPort; }
    int ExitCode() const { return _exitCode; }
    const std::string& Banner() const { return _banner; }

private:
    pid_t _pid = -1;
    int _out = -1;
    int _httpPort = 0;
    int _relayPort = 0;
    int _exitCode = -1;
    // The output read up to the port line, shown when an assertion on the ports fails.
    std::string _banner;
};

// One installation of the game (its own device store) running the root scope.
struct Installation {
    // The credential and the address are set before the root scope starts, so its services find
    // them. The profile flag sits on a service data object resolved from that scope, so it can
    // only follow StartRoot, and it must be set before SignIn.
    explicit Installation(const std::string& address, const std::string& credential = {},
                          bool randomProfile = false) {
        game.app.MakeCurrent();
        auto& store = engine::storage::DeviceStorage::Current().Store();
        if (!credential.empty()) store.SetString(engine::online::OnlineServices::CredentialKey, credential);
        engine::online::OnlineServices::Current().SetAddress(address);
        game.StartRoot();
        game.Resolve<game::AuthServiceData>()->randomizeProfile = randomProfile;
    }

    std::string Credential() {
        game.app.MakeCurrent();
        return engine::storage::DeviceStorage::Current().Store().GetString(
            engine::online::OnlineServices::CredentialKey);
    }

    template <class T>
    std::shared_ptr<T> Get() {
        game.app.MakeCurrent();
        return game.Resolve<T>();
    }

    // Starts the services and signs in, as the session flow does before any lobby or relay step.
    void SignIn(std::function<void()> done, game::OnServiceFailed failed) {
        auto vessor = Get<game::VessorService>();
        auto auth = Get<game::AuthService>();
        // The second step starts from the first one's success callback. The lambda holds a shared
        // pointer, so the auth service lives until then, and a failure of either step goes to the
        // same handler.
        vessor->Initialize([auth, done, failed] { auth->Initialize(done, failed); }, failed);
    }

    harness::GameHarness game;
};

// Steps every installation in turn until `done` holds (bounded).
bool StepAll(std::vector<Installation*> all, const std::function<bool()>& done, int frames = 3000) {
    // Every installation is stepped before the condition is tested, so at least one frame runs
    // even when it already holds. False means that the frames ran out.
    for (int i = 0; i < frames; ++i) {
        for (auto* installation : all) installation->game.app.Step();
        if (done()) return true;
        // Gives the server process time to answer; 3000 frames add up to at least 0.6 s of sleep.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Signs all in at once and waits until each has either succeeded or left a failure message. True
// therefore means that all have answered; a failed sign-in fails the test through the expectation
// below.
bool SignInAll(std::vector<Installation*> all) {
    std::vector<std::string> failures(all.size());
    std::vector<int> done(all.size(), 0);
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->SignIn([&done, i] { done[i] = 1; },
                       [&failures, i](const std::string& m) { failures[i] = m; });
    const bool ok = StepAll(all, [&] {
        for (size_t i = 0; i < all.size(); ++i)
            if (!done[i] && failures[i].empty()) return false;
        return true;
    });
    for (const auto& f : failures) EXPECT_EQ(f, "") << "sign-in failed";
    return ok;
}

TEST(ServicesProgram, ACrewMeetsInALobbyJoinsTheRelayAndTradesFramesAndIdentitiesSurviveARestart) {
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("salvage-crew-e2e-services-" + std::to_string(::getpid()));
    // The process id in the name keeps parallel runs apart, and clearing the folder first makes
    // the server start without stored players.
    std::filesystem::remove_all(dataDir);
    auto server = std::make_unique<ServicesProcess>(dataDir);
    ASSERT_GT(server->HttpPort(), 0) << server->Banner();
    ASSERT_GT(server->RelayPort(), 0) << server->Banner();

    // Two installations: the host's, and one that runs two clients (the second under a random
    // profile, so that it is another player on the same device).
    Installation host(server->Address());
    Installation clientA(server->Address());
    // Reads A's credential before anyone signs in, so B gets what A's store holds once its root
    // has started.
    Installation clientB(server->Address(), clientA.Credential(), true);
    std::vector<Installation*> crew{&host, &clientA, &clientB};
    ASSERT_TRUE(SignInAll(crew));
    const std::string hostId = host.Get<game::AuthService>()->GetId();
    const std::string clientAId = clientA.Get<game::AuthService>()->GetId();
    const std::string clientBId = clientB.Get<game::AuthService>()->GetId();
    EXPECT_NE(hostId, clientAId);
    EXPECT_NE(clientAId, clientBId) << "one device, two profiles, two players";

    // The host's lobby for four; the clients join by its code.
    auto hostPlayer = std::make_shared<game::RoomPlayer>("Ann");
    hostPlayer->SetId(hostId);
    std::string lobbyCode, failure;
    host.Get<game::RoomService>()->CreateRoom(
        hostPlayer, "Crew", 4, [&](const std::string& c) { lobbyCode = c; },
        [&](const std::string& m) { failure = m; });
    // The wait ends on either outcome, so a refusal shows its message at once instead of using up
    // all the frames.
    ASSERT_TRUE(StepAll(crew, [&] { return !lobbyCode.empty() || !failure.empty(); })) << failure;
    ASSERT_FALSE(lobbyCode.empty()) << failure;
    int joined = 0;
    for (auto* client : {&clientA, &clientB}) {
        auto player = std::make_shared<game::RoomPlayer>(client == &clientA ? "Bo" : "Cy");
        player->SetId(client->Get<game::AuthService>()->GetId());
        client->Get<game::RoomService>()->JoinRoom(
            player, lobbyCode, [&](const std::string&) { ++joined; },
            [&](const std::string& m) { failure = m; });
    }
    // This wait also ends on a failure; that both clients really are in the room shows in the
    // player count of 3 checked further down.
    ASSERT_TRUE(StepAll(crew, [&] { return joined == 2 || !failure.empty(); })) << failure;

    // This test trades frames over its own relay links; the network services, which would start
    // each installation's network manager on the same allocations, stand aside.
    for (auto* installation : crew) installation->Get<game::NetworkService>()->Dispose();

    // The host makes the relay allocation for its two guests and publishes the join code.
    std::string relayCode;
    host.Get<game::AllocationService>()->Create(
        2, [&](const std::string& c) { relayCode = c; }, [&](const std::string& m) { failure = m; });
    ASSERT_TRUE(StepAll(crew, [&] { return !relayCode.empty() || !failure.empty(); })) << failure;
    // The result completes while the crew is stepped, and the host's own copy of the room then
    // carries the code too.
    auto published = host.Get<game::RoomService>()->SetAllocationCode(relayCode);
    ASSERT_TRUE(StepAll(crew, [&] { return published.IsCompleted(); }));
    EXPECT_EQ(host.Get<game::RoomService>()->GetRoom()->data.at("code").value, relayCode);

    // Each client's next poll sees the code, and it joins the allocation.
    for (auto* client : {&clientA, &clientB}) {
        auto poll = client->Get<game::RoomService>()->PollRoom();
        ASSERT_TRUE(StepAll(crew, [&] { return poll.IsCompleted(); }));
        const auto room = client->Get<game::RoomService>()->GetRoom();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->players.size(), 3u);
        // Asserted first because at() throws when the key is missing.
        ASSERT_EQ(room->data.count("code"), 1u);
        bool done = false;
        client->Get<game::AllocationService>()->Join(
            room->data.at("code").value, [&](const std::string&) { done = true; },
            [&](const std::string& m) { failure = m; });
        // The callback refers to this round's done flag, so the join is waited for before the next
        // client's turn.
        ASSERT_TRUE(StepAll(crew, [&] { return done || !failure.empty(); })) << failure;
    }

    // One ENet frame from each client through the relay to the host, and back.
    engine::online::RelayConnection hostLink, linkA, linkB;
    // The host connects with the allocation it created and the clients with the ones they joined.
    // These pointers are dereferenced, so the steps above must have finished.
    ASSERT_TRUE(hostLink.Connect(*host.Get<game::AllocationService>()->GetAllocation()));
    ASSERT_TRUE(linkA.Connect(*clientA.Get<game::AllocationService>()->GetJoinAllocation()));
    ASSERT_TRUE(linkB.Connect(*clientB.Get<game::AllocationService>()->GetJoinAllocation()));
    std::vector<engine::online::RelayConnection::Event> atHost, atA, atB;
    // Services the three links for up to 2000 rounds without stepping the games. Events pile up in
    // the sinks across calls, so a condition looks at the whole history and cannot miss an event
    // that an earlier pump took in.
    auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            for (auto [link, sink] : {std::pair{&hostLink, &atHost}, {&linkA, &atA}, {&linkB, &atB}}) {
                auto events = link->Service(1);
                sink->insert(sink->end(), events.begin(), events.end());
            }
            // The host echoes each frame to the slot it came from.
            for (auto& e : atHost)
                if (e.kind == Kind::Data && e.text.empty()) {
                    std::string echo = "echo:" + std::string(e.payload.begin(), e.payload.end());
                    hostLink.Send(e.slot, reinterpret_cast<const uint8_t*>(echo.data()), echo.size());
                    // Marks the event as answered; without the mark each later round would echo it
                    // again.
                    e.text = "echoed";
                }
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(pump([&] { return hostLink.IsBound() && linkA.IsBound() && linkB.IsBound(); }));
    std::vector<std::string> verified;
    ASSERT_TRUE(pump([&] {
        // Rebuilt from the full history in each round, or the same peer would be counted
        // repeatedly.
        verified.clear();
        for (const auto& e : atHost)
            if (e.kind == Kind::PeerJoined) verified.push_back(e.playerId);
        return verified.size() == 2;
    }));
    // Compared as sets because either client may join first.
    EXPECT_EQ(std::set<std::string>(verified.begin(), verified.end()),
              (std::set<std::string>{clientAId, clientBId}));
    const std::string fromA = "from A", fromB = "from B";
    // A client addresses the host as slot 0, while the host answers to the slot named in the
    // event.
    ASSERT_TRUE(linkA.Send(0, reinterpret_cast<const uint8_t*>(fromA.data()), fromA.size()));
    ASSERT_TRUE(linkB.Send(0, reinterpret_cast<const uint8_t*>(fromB.data()), fromB.size()));
    auto received = [](const std::vector<engine::online::RelayConnection::Event>& events,
                       const std::string& text) {
        for (const auto& e : events)
            if (e.kind == Kind::Data && std::string(e.payload.begin(), e.payload.end()) == text) return true;
        return false;
    };
    ASSERT_TRUE(pump([&] { return received(atA, "echo:from A") && received(atB, "echo:from B"); }));
    EXPECT_FALSE(received(atA, "echo:from B")) << "a client gets only what the host sent to its slot";
    hostLink.Disconnect();
    linkA.Disconnect();
    linkB.Disconnect();

    // After a restart the same credential and profile are the same player.
    server->Stop();
    EXPECT_EQ(server->ExitCode(), 0);
    // Same data folder, new ports. The old process has already been stopped, so the two never use
    // the folder together.
    server = std::make_unique<ServicesProcess>(dataDir);
    ASSERT_GT(server->HttpPort(), 0) << server->Banner();
    // These installations have new device stores and share just the credential with the old ones,
    // so an equal id must come from the credential and the server's kept data.
    Installation hostAgain(server->Address(), host.Credential());
    Installation clientAgain(server->Address(), clientA.Credential());
    ASSERT_TRUE(SignInAll({&hostAgain, &clientAgain}));
    EXPECT_EQ(hostAgain.Get<game::AuthService>()->GetId(), hostId);
    EXPECT_EQ(clientAgain.Get<game::AuthService>()->GetId(), clientAId);
    server->Stop();
    std::filesystem::remove_all(dataDir);
}

}  // namespace
