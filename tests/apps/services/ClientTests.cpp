/*
 * Runs the engine's ServicesClient through real HTTP requests to a server in the same process,
 * whose core comes from CoreFixture. Calls return tasks that a worker completes; Wait blocks until
 * one is done and hands on its result, and Failure turns a refusal into its message so that it can
 * be compared. The last test has no server and steps an application instead, to see on which
 * thread a continuation runs and how an unreachable address is reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "CoreFixture.h"
#include "HttpFrontend.h"
#include "engine/online/ServicesClient.h"
#include "engine/online/ServicesException.h"
#include "harness/TestApp.h"

namespace {

using namespace servicetest;
using engine::online::ServicesClient;
using engine::online::ServicesException;
using engine::online::ServicesState;
using engine::online::Task;

// The engine's client against the real HTTP front end on a loopback port.
struct ClientFixture : harness::TestApp, CoreFixture {
    std::unique_ptr<services::HttpFrontend> http;
    // Uses app from the TestApp base, which is already built when the members are initialised.
    std::shared_ptr<engine::online::TaskScheduler> scheduler = engine::online::TaskScheduler::For(app);

    ClientFixture() {
        // Port 0 lets the system choose a free port, so test runs side by side do not collide.
        // MakeClient asks the front end for the number it got.
        http = std::make_unique<services::HttpFrontend>(*core, "127.0.0.1", 0);
        http->Start();
    }
    // Stops serving before any member or base is destroyed, because the front end answers from the
    // core that the CoreFixture base owns.
    ~ClientFixture() { http->Stop(); }

    std::shared_ptr<ServicesClient> MakeClient(const std::string& credential) {
        engine::online::ServicesSettings settings;
        settings.address = "127.0.0.1:" + std::to_string(http->Port());
        return std::make_shared<ServicesClient>(settings, credential, scheduler);
    }

    // Waits (bounded) on the worker's result, as a caller polling a task once per frame does.
    template <class T>
    decltype(auto) Wait(const Task<T>& task) {
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(task.IsCompleted());
        // Returns just what Get returns, void included, and lets its exception through, which
        // Failure depends on.
        return task.Get();
    }
    template <class T>
    std::string Failure(const Task<T>& task) {
        try {
            Wait(task);
        } catch (const ServicesException& e) {
            return e.what();
        }
        // Matches no expected message, so a call that wrongly succeeds shows up in the comparison
        // as this text.
        return "(no failure)";
    }

    // The order matters: signing in before initialising is refused, as the first test shows.
    std::shared_ptr<ServicesClient> SignedIn(const std::string& credential) {
        auto client = MakeClient(credential);
        Wait(client->InitializeAsync());
        Wait(client->SignInAnonymouslyAsync());
        return client;
    }
};

TEST(ServicesClient, InitialisesSignsInAndSwitchesProfiles) {
    ClientFixture f;
    auto client = f.MakeClient(kCredentialA);
    EXPECT_EQ(client->GetState(), ServicesState::Uninitialized);
    EXPECT_EQ(f.Failure(client->SignInAnonymouslyAsync()), "The online services are not initialized");
    f.Wait(client->InitializeAsync());
    EXPECT_EQ(client->GetState(), ServicesState::Initialized);
    EXPECT_FALSE(client->IsSignedIn());

    f.Wait(client->SignInAnonymouslyAsync());
    ASSERT_TRUE(client->IsSignedIn());
    const std::string first = client->GetPlayerId();
    // The profile is part of who the player is, so it can be changed only after signing out.
    EXPECT_THROW(client->SwitchProfile("profile_3"), engine::InvalidOperationException);

    client->SignOut();
    EXPECT_THROW(client->SwitchProfile("bad name!"), engine::ArgumentException);
    client->SwitchProfile("profile_3");
    f.Wait(client->SignInAnonymouslyAsync());
    // Same credential, other profile: another player. Going back to the default profile below must
    // find the first player again.
    EXPECT_NE(client->GetPlayerId(), first);
    client->SignOut();
    client->SwitchProfile(ServicesClient::DefaultProfile);
    f.Wait(client->SignInAnonymouslyAsync());
    EXPECT_EQ(client->GetPlayerId(), first);
}

TEST(ServicesClient, LobbyAndRelayCallsCarryTheServersMessagesWhenRefused) {
    ClientFixture f;
    auto host = f.SignedIn(kCredentialA), guest = f.SignedIn(kCredentialB), third = f.SignedIn(kCredentialC);
    engine::online::CreateLobbyOptions options;
    options.player.data["Name"] = {engine::online::Visibility::Member, "Ann"};
    // Two places: the host takes one and the guest the other, so the third player is turned away.
    const auto lobby = f.Wait(host->CreateLobbyAsync("Crew", 2, options));
    EXPECT_EQ(lobby.players.at(0).id, host->GetPlayerId());
    const auto joined = f.Wait(guest->JoinLobbyByCodeAsync(lobby.lobbyCode, {}));
    EXPECT_EQ(joined.players.size(), 2u);
    EXPECT_EQ(f.Failure(third->JoinLobbyByCodeAsync(lobby.lobbyCode, {})), "The lobby is full");
    EXPECT_EQ(f.Failure(guest->DeleteLobbyAsync(lobby.id)), "Only the lobby's host can delete it");
    // Pasted into a request path, this id would point at another route, so it has to be refused as
    // an id.
    EXPECT_EQ(f.Failure(third->GetLobbyAsync("../../v1/health")),
              "The lobby id has characters it cannot have");

    engine::online::UpdateLobbyOptions update;
    update.data["code"] = {engine::online::Visibility::Member, "RELAY1"};
    f.Wait(host->UpdateLobbyAsync(lobby.id, update));
    EXPECT_EQ(f.Wait(guest->GetLobbyAsync(lobby.id)).data.at("code").value, "RELAY1");
    f.Wait(host->DeleteLobbyAsync(lobby.id));
    EXPECT_EQ(f.Failure(guest->GetLobbyAsync(lobby.id)), "The lobby has been deleted by its host");

    // One connection, not counting the host: the guest uses it up and the third player finds the
    // allocation full.
    const auto allocation = f.Wait(host->CreateAllocationAsync(1));
    const auto code = f.Wait(host->GetJoinCodeAsync(allocation.allocationId));
    const auto join = f.Wait(guest->JoinAllocationAsync(code));
    EXPECT_EQ(join.hostConnectionData, allocation.connectionData);
    EXPECT_EQ(f.Failure(third->JoinAllocationAsync(code)), "The relay allocation is full");
    EXPECT_EQ(f.Failure(third->JoinAllocationAsync("NOSUCH")), "No relay allocation has this join code");
}

TEST(ServicesClient, ContinuationsRunOnTheMainThreadAndAnUnreachableServerIsAClearFailure) {
    harness::TestApp t;
    auto scheduler = engine::online::TaskScheduler::For(t.app);
    engine::online::ServicesSettings settings;
    // Port 1 (tcpmux) is privileged and not served on these machines.
    settings.address = "127.0.0.1:1";
    settings.connectTimeout = std::chrono::milliseconds(500);
    auto client = std::make_shared<ServicesClient>(settings, kCredentialA, scheduler);
    std::string message;
    std::thread::id ranOn;
    // The callback writes to locals of this test. The test stays in StepUntil until the message is
    // set, so they are alive when it runs.
    client->InitializeAsync().Then([&](const Task<void>& task) {
        ranOn = std::this_thread::get_id();
        try {
            task.Get();
        } catch (const ServicesException& e) {
            message = e.what();
        }
    });
    // The refusal comes from the worker thread: each frame gives it a millisecond, so a loaded
    // machine that runs the worker late still gets there within the bound (ten seconds at most).
    ASSERT_TRUE(t.app.StepUntil(
        [&] {
            // Only the failure branch sets the message, so an initialisation that succeeded would
            // run into the bound and fail the test.
            if (!message.empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        },
        10000));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_NE(message.find("Unable to reach the online services at 127.0.0.1:1"), std::string::npos)
        << message;
    // A failed attempt leaves the client as it was before, not half initialised.
    EXPECT_EQ(client->GetState(), ServicesState::Uninitialized);

    // After Shutdown a call comes back already completed with a failure, so a caller never waits
    // for work that nobody will do.
    client->Shutdown();
    auto late = client->InitializeAsync();
    ASSERT_TRUE(late.IsCompleted());
    EXPECT_THROW(late.Get(), ServicesException);
}

}  // namespace
