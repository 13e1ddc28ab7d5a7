/*
 * Drives the platform, sign-in, allocation and room services against a fake platform whose answers
 * and errors each test scripts, and checks what callers are told and in which order. Callbacks and
 * events append to one record, so a single comparison covers both the content and the order.
 * Attempts finish on the main thread after the call returns, so tests call, step frames and then
 * compare; a check made before stepping shows what happens inside the call itself. The room tests
 * also hold answers back and complete them from worker threads, to see which lobby stays stored.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakePlatform.h"
#include "game/online/services/AllocationService.h"
#include "game/online/services/AuthService.h"
#include "game/online/services/RoomService.h"
#include "game/online/services/VessorService.h"
#include "harness/TestApp.h"

namespace {

using engine::online::Lobby;
using engine::online::ServicesState;
using fakes::FakePlatform;
using fakes::ServiceError;

// What one call reported, in order: "complete", "failed:<message>" and the events as
// "event:complete" / "event:failed:<message>".
struct Record {
    std::vector<std::string> lines;

    game::OnServiceComplete Complete() {
        // The callbacks keep a pointer to this record, so it must stay in place and outlive every
        // call it was given to.
        return [this] { lines.push_back("complete"); };
    }
    game::OnServiceFailed Failed() {
        return [this](const std::string& m) { lines.push_back("failed:" + m); };
    }
    game::OnServiceResult<std::string> Result() {
        return [this](const std::string& r) { lines.push_back("complete:" + r); };
    }
};

// The application comes from the base class and so exists before the platform that is built on it.
struct Fixture : harness::TestApp {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(app);
    Record record;

    // Delivers continuations posted to the main thread.
    void Deliver() { app.StepFrames(2); }
};

// ---------------------------------------------------------------------------------------------
// VessorService and AuthService share one shape: a done flag that short-circuits, a platform
// state that may already be done, an attempt that fails with the platform's message or with
// "Unknown Error" when it ends without the expected state.

template <class Service>
void Watch(Service& service, Record& record);

// The general template has no body, so watching a service without a specialisation does not build.
// Both specialisations write the same two lines, which lets tests of either service expect the
// same record. The record is held by reference and must outlive the events.
template <>
void Watch(game::VessorService& s, Record& r) {
    s.OnInitializationCompleteEvent.Subscribe([&r] { r.lines.push_back("event:complete"); });
    s.OnInitializationFailedEvent.Subscribe(
        [&r](const std::string& m) { r.lines.push_back("event:failed:" + m); });
}

template <>
void Watch(game::AuthService& s, Record& r) {
    s.OnAuthorizationCompleteEvent.Subscribe([&r] { r.lines.push_back("event:complete"); });
    s.OnAuthorizationFailedEvent.Subscribe(
        [&r](const std::string& m) { r.lines.push_back("event:failed:" + m); });
}

TEST(VessorService, InitializesOnceAndASecondCallAnswersAtOnceWithoutAnEvent) {
    Fixture f;
    auto service = std::make_shared<game::VessorService>(f.platform);
    Watch(*service, f.record);
    service->Initialize(f.record.Complete(), f.record.Failed());
    EXPECT_TRUE(f.record.lines.empty()) << "the attempt ends on the main thread, later";
    f.Deliver();
    // The event is raised before the caller's own callback.
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:complete", "complete"}));

    f.record.lines.clear();
    // Nothing is delivered after this call, so the line it adds must come from inside Initialize.
    // The unchanged call count shows that the platform was not asked again.
    service->Initialize(f.record.Complete(), f.record.Failed());
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(f.platform->initializeCalls, 1);
}

TEST(VessorService, ACoreAlreadyInitialisedElsewhereCompletesWithoutAnAttempt) {
    Fixture f;
    // Set before the service exists, so its own done flag is still clear and only the platform's
    // state can answer. Unlike a repeated call, this first one still raises the event, and it does
    // so without a frame being stepped. The missing failure callback is accepted.
    f.platform->state = ServicesState::Initialized;
    auto service = std::make_shared<game::VessorService>(f.platform);
    Watch(*service, f.record);
    service->Initialize(f.record.Complete(), nullptr);
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:complete", "complete"}));
    EXPECT_EQ(f.platform->initializeCalls, 0);
    EXPECT_TRUE(service->IsInitialized());
}

TEST(VessorService, FailuresReportTheMessageOrUnknownErrorAndKeepTheExceptionUntilTheNextAttempt) {
    Fixture f;
    auto service = std::make_shared<game::VessorService>(f.platform);
    Watch(*service, f.record);

    // The platform's message must reach the event and the callback unchanged, the event first.
    f.platform->initializeError = ServiceError("Unable to reach the online services");
    service->Initialize(f.record.Complete(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:failed:Unable to reach the online services",
                                                        "failed:Unable to reach the online services"}));
    EXPECT_TRUE(service->HasException());
    EXPECT_FALSE(service->IsInitialized());

    // The next attempt clears the exception as it starts, then ends without the expected state.
    f.record.lines.clear();
    f.platform->initializeError = nullptr;
    // The attempt now ends without an error but also without the initialised state, which is the
    // path to "Unknown Error".
    f.platform->stateAfterInitialize = ServicesState::Initializing;
    service->Initialize(nullptr, f.record.Failed());
    // Checked before any frame is stepped, so the old exception is cleared by the start of the
    // attempt and not by its result.
    EXPECT_FALSE(service->HasException());
    f.Deliver();
    EXPECT_EQ(f.record.lines,
              (std::vector<std::string>{"event:failed:Unknown Error", "failed:Unknown Error"}));
    // This attempt failed without anything being thrown, so HasException alone does not tell
    // whether an attempt succeeded.
    EXPECT_FALSE(service->HasException());
}

// The base part is built first, so the platform is ready when the service takes it. The data is
// declared before the service for the same reason, and tests can still change it afterwards
// because the service shares it.
struct AuthFixture : Fixture {
    std::shared_ptr<game::AuthServiceData> data = std::make_shared<game::AuthServiceData>();
    std::shared_ptr<game::AuthService> service = std::make_shared<game::AuthService>(data, platform);
    AuthFixture() {
        // Starts with the platform's core ready, so these tests exercise only the sign-in.
        platform->state = ServicesState::Initialized;
        Watch(*service, record);
    }
};

TEST(AuthService, SignsInOnceAndGivesThePlayerId) {
    AuthFixture f;
    f.service->Initialize(f.record.Complete(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:complete", "complete"}));
    EXPECT_EQ(f.service->GetId(), "player-1");
    EXPECT_TRUE(f.platform->profileSwitches.empty()) << "no profile switch without randomizeProfile";

    f.record.lines.clear();
    // As with the core, a repeated call answers at once, raises no event and does not sign in
    // again.
    f.service->Initialize(f.record.Complete(), f.record.Failed());
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(f.platform->signInCalls, 1);
}

TEST(AuthService, ASignInThatEndsWithoutASignedInPlayerReportsUnknownError) {
    AuthFixture f;
    // The sign-in ends without an error but leaves nobody signed in, so the service has to check
    // the resulting state and not just the lack of an exception.
    f.platform->signInLeavesSignedIn = false;
    f.service->Initialize(f.record.Complete(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines,
              (std::vector<std::string>{"event:failed:Unknown Error", "failed:Unknown Error"}));
    EXPECT_FALSE(f.service->IsInitialized());
}

TEST(AuthService, AFailingProfileSwitchOrSignInReportsTheMessageAndKeepsTheException) {
    struct Case {
        const char* name;
        bool switchFails;
    };
    for (const Case c : {Case{"switch", true}, Case{"sign-in", false}}) {
        // A new fixture for each case, so that no exception or recorded line carries over from the
        // one before.
        AuthFixture f;
        // Without this the profile switch is skipped and its error would never be raised. In the
        // sign-in case the switch succeeds first and the error comes from the step after it.
        f.data->randomizeProfile = true;
        if (c.switchFails)
            f.platform->switchError = ServiceError("bad profile");
        else
            f.platform->signInError = ServiceError("bad profile");
        f.service->Initialize(f.record.Complete(), f.record.Failed());
        f.Deliver();
        EXPECT_EQ(f.record.lines,
                  (std::vector<std::string>{"event:failed:bad profile", "failed:bad profile"}))
            << c.name;
        EXPECT_TRUE(f.service->HasException()) << c.name;
    }
}

// Scripted raw draws, to reach both ends of the profile range.
class ScriptedRandom : public engine::Random {
public:
    // The list must not be empty, because the position is taken modulo its size.
    explicit ScriptedRandom(std::vector<uint32_t> bits) : _bits(std::move(bits)) {}

protected:
    // Starts again from the first value when the list runs out.
    uint32_t NextBits() override { return _bits[_next++ % _bits.size()]; }

private:
    std::vector<uint32_t> _bits;
    size_t _next = 0;
};

TEST(AuthService, RandomProfilesRunFromProfile0ToProfile98AndNever99) {
    AuthFixture f;
    f.data->randomizeProfile = true;
    // Picks draws at the edges: 0 and 98 are the lowest and highest remainders of 99, 99 and 197
    // give the same two after one wrap, and the last is the largest 32-bit value.
    f.app.SetRandom(std::make_unique<ScriptedRandom>(std::vector<uint32_t>{0, 98, 99, 197, 0xFFFFFFFFu}));
    for (int i = 0; i < 5; ++i) f.service->ChangeProfile();
    // 99 % 99 == 0, 197 % 99 == 98, 4294967295 % 99 == 3.
    EXPECT_EQ(f.platform->profileSwitches,
              (std::vector<std::string>{"profile_0", "profile_98", "profile_0", "profile_98", "profile_3"}));

    f.app.SetRandom(std::make_unique<engine::Random>(7));
    f.platform->profileSwitches.clear();
    // 2000 draws over 99 profiles are about 20 for each, enough for every one to turn up. The
    // fixed seed makes the outcome the same on each run.
    for (int i = 0; i < 2000; ++i) f.service->ChangeProfile();
    const std::set<std::string> seen(f.platform->profileSwitches.begin(), f.platform->profileSwitches.end());
    EXPECT_EQ(seen.size(), 99u);
    EXPECT_EQ(seen.count("profile_99"), 0u);

    // Each attempt switches first.
    f.platform->profileSwitches.clear();
    // No frame is stepped before the count is read, so the switch is requested inside the call.
    // Both callbacks may be null.
    f.service->Initialize(nullptr, nullptr);
    EXPECT_EQ(f.platform->profileSwitches.size(), 1u);
}

// ---------------------------------------------------------------------------------------------

engine::online::Allocation MakeAllocation(const std::string& id) {
    engine::online::Allocation a;
    a.allocationId = id;
    a.key.assign(32, 7);
    a.connectionData.assign(16, 1);
    a.relayServer = {"127.0.0.1", 9000};
    return a;
}

TEST(AllocationService, CreationRaisesTheEventBeforeOnCompleteWithTheSameJoinCode) {
    Fixture f;
    auto service = std::make_shared<game::AllocationService>(f.platform);
    // Creation takes two requests: the first passes on the number given to Create, the second asks
    // for a join code with the id from the first answer. One delivery is enough to finish both.
    f.platform->answerAllocation = [](const auto& call) {
        EXPECT_EQ(call.number, 3);
        return MakeAllocation("00112233445566778899aabbccddeeff");
    };
    f.platform->answerJoinCode = [](const auto& call) {
        EXPECT_EQ(call.argument, "00112233445566778899aabbccddeeff");
        return std::string("JC4KXY");
    };
    // The returned handle is kept in a variable so that the handler stays connected until the test
    // ends.
    auto sub = service->OnCreationCompleteEvent.Connect([&](const std::string& code) {
        // The network service starts the host here: the allocation is already stored.
        ASSERT_TRUE(service->GetAllocation().has_value());
        f.record.lines.push_back("event:" + code);
    });
    service->Create(3, f.record.Result(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:JC4KXY", "complete:JC4KXY"}));
    EXPECT_EQ(service->GetJoinCode(), "JC4KXY");
    EXPECT_FALSE(service->HasException());
}

TEST(AllocationService, AFailedJoinCodeStepKeepsTheAllocationAndReportsTheMessage) {
    Fixture f;
    auto service = std::make_shared<game::AllocationService>(f.platform);
    f.platform->answerAllocation = [](const auto&) {
        return MakeAllocation("00112233445566778899aabbccddeeff");
    };
    // The return type is written out because the body only throws, and it would otherwise be
    // deduced as void.
    f.platform->answerJoinCode = [](const auto&) -> std::string {
        throw std::runtime_error("relay is down");
    };
    auto sub = service->OnCreationFailedEvent.Connect(
        [&](const std::string& m) { f.record.lines.push_back("event:" + m); });
    service->Create(1, f.record.Result(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:relay is down", "failed:relay is down"}));
    // A failure in the second step does not undo the first. A stored allocation is therefore no
    // proof that creation succeeded; the exception has to be checked too.
    EXPECT_TRUE(service->GetAllocation().has_value());
    EXPECT_TRUE(service->HasException());
}

TEST(AllocationService, ABadJoinCodeReportsThroughTheEventAndOnFailedAndKeepsTheCodeTried) {
    Fixture f;
    auto service = std::make_shared<game::AllocationService>(f.platform);
    // Only the message reaches the event and the callback; the status and the error code do not
    // appear in either.
    f.platform->answerJoin = [](const auto&) -> engine::online::JoinAllocation {
        throw engine::online::ServicesException(404, "join_code_not_found",
                                                "No relay allocation has this join code");
    };
    auto sub = service->OnJoinFailedEvent.Connect(
        [&](const std::string& m) { f.record.lines.push_back("event:" + m); });
    service->Join("NOPE22", f.record.Result(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"event:No relay allocation has this join code",
                                                        "failed:No relay allocation has this join code"}));
    // The code is kept even though the join failed, so a code alone does not mean there is an
    // allocation to go with it.
    EXPECT_EQ(service->GetJoinCode(), "NOPE22");
    EXPECT_FALSE(service->GetJoinAllocation().has_value());
    EXPECT_TRUE(service->HasException());

    // Until the next request starts.
    f.platform->answerJoin = [](const auto&) {
        engine::online::JoinAllocation a;
        // Assigns through the base type, so the shared fields are filled and those of the join
        // type keep their defaults.
        static_cast<engine::online::Allocation&>(a) = MakeAllocation("ffeeddccbbaa99887766554433221100");
        return a;
    };
    service->Join("GOOD22", f.record.Result(), f.record.Failed());
    // Read before the answer is delivered, so it is the start of the request that clears the
    // exception.
    EXPECT_FALSE(service->HasException());
    f.Deliver();
    EXPECT_EQ(f.record.lines.back(), "complete:GOOD22");
    EXPECT_TRUE(service->GetJoinAllocation().has_value());
}

// ---------------------------------------------------------------------------------------------

Lobby MakeLobby(const std::string& id, int64_t version, std::vector<std::string> members = {"player-1"}) {
    Lobby lobby;
    lobby.id = id;
    lobby.lobbyCode = "K7WQ3M";
    lobby.name = "Crew";
    lobby.maxPlayers = 4;
    // The first member becomes the host, so the list must not be empty.
    lobby.hostId = members.front();
    for (auto& m : members) lobby.players.push_back({m, {}});
    lobby.version = version;
    return lobby;
}

struct RoomFixture : Fixture {
    std::shared_ptr<game::RoomService> rooms = std::make_shared<game::RoomService>(platform);
    std::shared_ptr<game::RoomPlayer> player = std::make_shared<game::RoomPlayer>("Ann");

    RoomFixture() {
        player->SetId("player-1");
        // The default answers: an update returns version 2 and echoes the data it was sent, and
        // any other lobby request returns version 1 without data. A test can thus tell from the
        // version or the data which answer is stored.
        platform->answerLobby = [](const auto& call) {
            if (call.operation == "update") {
                Lobby l = MakeLobby("lobby-1", 2);
                l.data = call.data;
                return l;
            }
            return MakeLobby("lobby-1", 1);
        };
    }

    // Leaves version 1 of the lobby stored and one request in the platform's call list.
    void Create() {
        rooms->CreateRoom(player, "Crew", 4, record.Result(), record.Failed());
        Deliver();
    }

    // Steps at most 100 frames. A failed assertion here returns only from this helper, and the
    // test that called it goes on.
    template <class T>
    void Await(const engine::online::Task<T>& task) {
        ASSERT_TRUE(app.StepUntil([&] { return task.IsCompleted(); }, 100));
    }
};

TEST(RoomService, CreateGivesTheAssignedLobbyCodeAndJoinGivesBackTheCodeTyped) {
    RoomFixture f;
    f.Create();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"complete:K7WQ3M"}));
    ASSERT_EQ(f.platform->calls.size(), 1u);
    const auto& create = f.platform->calls[0];
    EXPECT_EQ(create.argument, "Crew");
    EXPECT_EQ(create.number, 4);
    EXPECT_EQ(create.player.id, "player-1");
    EXPECT_EQ(create.player.data.at("Name").value, "Ann");
    ASSERT_NE(f.rooms->GetRoom(), nullptr);

    f.record.lines.clear();
    // Typed in lower case while the lobby's own code is in upper case, so the result shows which
    // of the two is given back.
    f.rooms->JoinRoom(f.player, "k7wq3m", f.record.Result(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"complete:k7wq3m"}));

    f.record.lines.clear();
    f.platform->answerLobby = [](const auto&) -> Lobby {
        throw engine::online::ServicesException(404, "lobby_not_found", "No lobby has this code");
    };
    f.rooms->JoinRoom(f.player, "WRONG1", f.record.Result(), f.record.Failed());
    f.Deliver();
    EXPECT_EQ(f.record.lines, (std::vector<std::string>{"failed:No lobby has this code"}));
    EXPECT_NE(f.rooms->GetRoom(), nullptr) << "a failed join changes no stored lobby";
    // A failed join is reported to the caller and is not also logged as an error.
    EXPECT_EQ(f.log->Count(engine::LogLevel::Error), 0u);
}

TEST(RoomService, WithoutALobbyEveryTaskCompletesAtOnceAndAsksNothing) {
    RoomFixture f;
    // No room was created, so each task must already be complete when it is returned, without a
    // request to the platform or a frame stepped.
    for (auto task :
         {f.rooms->SetAllocationCode("X"), f.rooms->PollRoom(), f.rooms->RemoveRoom(), f.rooms->LeaveRoom()})
        EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(f.platform->calls.empty());
}

TEST(RoomService, SetAllocationCodeStoresTheUpdatedLobbyBeforeItsTaskCompletes) {
    RoomFixture f;
    f.Create();
    auto task = f.rooms->SetAllocationCode("RELAY9");
    // No extra frame is stepped after the wait, so the new lobby has to be stored by the time the
    // task counts as completed.
    f.Await(task);
    const auto room = f.rooms->GetRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->data.count("code"), 1u);
    EXPECT_EQ(room->data.at("code").value, "RELAY9");
    EXPECT_EQ(f.platform->calls.back().operation, "update");
    EXPECT_EQ(f.platform->calls.back().argument, "lobby-1");
}

TEST(RoomService, FailuresOfUpdatePollDeleteAndLeaveAreLoggedAndTheirTasksCompleteNormally) {
    RoomFixture f;
    f.Create();
    // Comparing this pointer later checks that the same object is still stored, not merely an
    // equal lobby.
    const auto before = f.rooms->GetRoom();
    // Lobby requests and requests without a result have separate answers, so the two messages show
    // which kind each log line came from.
    f.platform->answerLobby = [](const auto&) -> Lobby { throw std::runtime_error("Lobby not found"); };
    f.platform->answerDone = [](const auto&) { throw std::runtime_error("Forbidden"); };

    auto update = f.rooms->SetAllocationCode("RELAY9");
    f.Await(update);
    EXPECT_FALSE(update.IsFaulted());
    EXPECT_EQ(f.rooms->GetRoom(), before) << "a failed update leaves the lobby as it was";

    auto remove = f.rooms->RemoveRoom();
    f.Await(remove);
    auto leave = f.rooms->LeaveRoom();
    f.Await(leave);
    EXPECT_EQ(f.rooms->GetRoom(), before) << "deleting or leaving clears nothing";

    // The poll must come last. Its failure clears the lobby, and without one the other calls would
    // complete at once, ask nothing and log nothing.
    auto poll = f.rooms->PollRoom();
    f.Await(poll);
    EXPECT_FALSE(poll.IsFaulted());
    EXPECT_EQ(f.rooms->GetRoom(), nullptr) << "one failed poll leaves no lobby";
    f.app.StepFrames(2);

    EXPECT_TRUE(f.log->Contains(engine::LogLevel::Error,
                                "[Room Service] Can't set allocation code: Lobby not found"));
    EXPECT_TRUE(f.log->Contains(engine::LogLevel::Error, "[RoomService] Can't delete room: Forbidden"));
    EXPECT_TRUE(f.log->Contains(engine::LogLevel::Error,
                                "[RoomService] Can't leave room: Forbidden (pId: player-1, rId: lobby-1)"));
    EXPECT_TRUE(f.log->Contains(engine::LogLevel::Error,
                                "[Room Service] Ping room throws exception: Lobby not found"));
}

TEST(RoomService, APollStartedBeforeANewerLobbyWasStoredDoesNotOverwriteIt) {
    RoomFixture f;
    f.Create();
    // The poll's read is held on "the server" while the host writes the relay code.
    f.platform->hold = true;
    auto poll = f.rooms->PollRoom();
    f.platform->hold = false;
    auto update = f.rooms->SetAllocationCode("RELAY9");
    f.Await(update);
    ASSERT_EQ(f.rooms->GetRoom()->version, 2);

    // The stale read (version 1, no code) arrives on a worker thread afterwards.
    auto stale = f.platform->heldLobbies.front();
    // The worker gets its own copy of the completion source, and completing that copy completes
    // the poll the service is waiting on.
    std::thread worker([stale] { stale.SetResult(MakeLobby("lobby-1", 1)); });
    worker.join();
    // No frame is stepped after the join, so the poll has to finish on the thread that delivered
    // its answer.
    ASSERT_TRUE(poll.IsCompleted());
    EXPECT_EQ(f.rooms->GetRoom()->version, 2);
    EXPECT_EQ(f.rooms->GetRoom()->data.count("code"), 1u);

    // A poll that fails after a newer lobby was stored leaves that lobby too.
    f.platform->hold = true;
    auto failing = f.rooms->PollRoom();
    f.platform->hold = false;
    // The join's answer carries version 1, below the 2 already stored. Newer here therefore means
    // stored later, not a higher number.
    f.rooms->JoinRoom(f.player, "K7WQ3M", nullptr, nullptr);
    f.Deliver();
    const auto joined = f.rooms->GetRoom();
    // The first poll's source is still at the front of the list, so the one to fail is at the
    // back. It is copied on this thread before the worker starts.
    std::thread fails([s = f.platform->heldLobbies.back()] { s.SetException(ServiceError("gone")); });
    fails.join();
    EXPECT_EQ(f.rooms->GetRoom(), joined);
}

TEST(RoomService, PollsOnAWorkerRaceNoMainThreadReader) {
    // Readers on the main thread and polls completing on a worker at the same time: under the
    // sanitizers (and ThreadSanitizer) this shows that the stored lobby is swapped, never torn.
    RoomFixture f;
    f.Create();
    // Stays set for the rest of the test, so no poll finishes before the worker completes it.
    f.platform->hold = true;
    std::vector<engine::online::Task<void>> polls;
    for (int i = 0; i < 200; ++i) polls.push_back(f.rooms->PollRoom());
    // Copied before the thread starts, so the worker never touches the platform's own container.
    std::vector<engine::online::TaskCompletionSource<Lobby>> held(f.platform->heldLobbies.begin(),
                                                                  f.platform->heldLobbies.end());
    std::thread worker([&held] {
        // Answers carry versions 1 to 200 in rising order, which is what lets the reader notice a
        // step backwards.
        for (size_t i = 0; i < held.size(); ++i)
            held[i].SetResult(MakeLobby("lobby-1", static_cast<int64_t>(i + 1)));
    });
    int64_t lastSeen = 0;
    for (int i = 0; i < 2000; ++i) {
        // The reader holds its own shared pointer, so the lobby it is looking at stays alive when
        // the worker replaces the stored one.
        const auto room = f.rooms->GetRoom();
        ASSERT_NE(room, nullptr);
        // Equal versions are allowed, because the same lobby may be read many times between two
        // answers.
        EXPECT_GE(room->version, lastSeen) << "an older read replaced a newer one";
        lastSeen = room->version;
    }
    worker.join();
    // Checked only after the join, when all the answers have been given; no frames are needed for
    // the tasks to complete.
    for (const auto& p : polls) EXPECT_TRUE(p.IsCompleted());
}

}  // namespace
