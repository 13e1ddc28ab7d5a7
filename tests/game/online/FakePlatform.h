/*
 * Turns each lobby or relay call into a recorded Call and an answer scripted by the test. The
 * interface methods pack their arguments and hand them, with the std::function member that fits
 * their result, to Respond, which settles a task on the shared scheduler. Initialising and signing
 * in skip that route: plain fields set by the test decide their outcome, and they leave no entry
 * in calls. The answer functions are read at the time of each call, so a test may replace one
 * midway.
 */
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/online/IServices.h"
#include "engine/online/ServicesException.h"

namespace fakes {

using namespace engine::online;

// Gives a ready exception_ptr of the kind that initializeError, signInError and switchError take,
// so a test needs no throw and catch of its own.
inline std::exception_ptr ServiceError(const std::string& message) {
    return std::make_exception_ptr(ServicesException(400, "bad_request", message));
}

// The four seams of the online services, scripted by the test. Calls answer at once unless the
// test holds them (`hold`), in which case their completion sources wait in `held` for the test
// to complete, from the main thread or from another one.
struct FakePlatform : IServicesCore, IAuthenticationService, ILobbyService, IRelayService {
    explicit FakePlatform(engine::Application& app) : scheduler(TaskScheduler::For(app)) {}

    std::shared_ptr<TaskScheduler> scheduler;

    // ---- core ----
    ServicesState state = ServicesState::Uninitialized;
    // Taken over by state when InitializeAsync succeeds. Another value lets the task succeed while
    // GetState reports something other than Initialized.
    ServicesState stateAfterInitialize = ServicesState::Initialized;
    std::exception_ptr initializeError;
    int initializeCalls = 0;

    ServicesState GetState() const override { return state; }
    Task<void> InitializeAsync() override {
        ++initializeCalls;
        // A failed attempt is counted but leaves state as it was, so a retry after clearing the
        // error starts from the same point.
        if (initializeError) return Task<void>::FromException(scheduler, initializeError);
        state = stateAfterInitialize;
        return Task<void>::FromResult(scheduler);
    }

    // ---- authentication ----
    bool signedIn = false;
    // With false here, the sign-in task succeeds and yet IsSignedIn reports false afterwards.
    bool signInLeavesSignedIn = true;
    std::exception_ptr signInError;
    std::exception_ptr switchError;
    // Doubles as the current profile: GetProfile returns the last entry, or "default" while the
    // list is empty.
    std::vector<std::string> profileSwitches;
    int signInCalls = 0;
    std::string playerId = "player-1";

    bool IsSignedIn() const override { return signedIn; }
    // Signing out hides the id but keeps playerId, so the next sign-in brings back the same
    // player.
    std::string GetPlayerId() const override { return signedIn ? playerId : std::string(); }
    std::string GetProfile() const override {
        return profileSwitches.empty() ? "default" : profileSwitches.back();
    }
    void SwitchProfile(const std::string& profile) override {
        // This method returns no task, so the error is thrown straight at the caller. A refused
        // switch is not recorded, and GetProfile keeps its earlier answer.
        if (switchError) std::rethrow_exception(switchError);
        profileSwitches.push_back(profile);
    }
    Task<void> SignInAnonymouslyAsync() override {
        ++signInCalls;
        if (signInError) return Task<void>::FromException(scheduler, signInError);
        signedIn = signInLeavesSignedIn;
        return Task<void>::FromResult(scheduler);
    }
    void SignOut() override { signedIn = false; }

    // ---- lobbies and relay: scripted answers ----
    struct Call {
        std::string operation;
        std::string argument;  // name, code or lobby id
        std::string playerId;  // remove member
        int32_t number = 0;    // max players, connections
        LobbyPlayer player;
        DataMap data;
    };
    std::vector<Call> calls;
    // Affects calls that yield a Lobby and no others: deletes, removals and relay calls are
    // answered at once even while it is true.
    bool hold = false;
    std::deque<TaskCompletionSource<Lobby>> heldLobbies;

    std::function<Lobby(const Call&)> answerLobby;  // create, join, get, update
    std::function<void(const Call&)> answerDone;    // delete, remove member
    std::function<Allocation(const Call&)> answerAllocation;
    std::function<std::string(const Call&)> answerJoinCode;
    std::function<JoinAllocation(const Call&)> answerJoin;

    // Records the call first, so held and failing calls appear in calls too. A scripted function
    // fails a call by throwing, and the exception goes into the task instead of up to the caller.
    // For example, CreateAllocationAsync(2) records "allocate" with number 2, and answerAllocation
    // reads that 2 from its Call.
    template <class T, class Answer>
    Task<T> Respond(Call call, const Answer& answer) {
        calls.push_back(call);
        TaskCompletionSource<T> source(scheduler);
        if constexpr (std::is_same_v<T, Lobby>) {
            if (hold) {
                // Queued in call order, and answerLobby is not run: the outcome is whatever the
                // test later puts into this source.
                heldLobbies.push_back(source);
                return source.GetTask();
            }
        }
        try {
            if constexpr (std::is_void_v<T>) {
                // An empty answerDone counts as success, so tests with no interest in deletes or
                // removals can leave it unset.
                if (answer) answer(calls.back());
                source.SetResult();
            } else {
                // Calling an empty std::function would throw bad_function_call; this error names
                // the operation that lacks an answer.
                if (!answer)
                    throw ServicesException(500, "unscripted", "no answer scripted for " + call.operation);
                source.SetResult(answer(calls.back()));
            }
        } catch (...) {
            source.SetException(std::current_exception());
        }
        return source.GetTask();
    }

    Task<Lobby> CreateLobbyAsync(const std::string& name, int32_t maxPlayers,
                                 const CreateLobbyOptions& o) override {
        return Respond<Lobby>(Call{"create", name, {}, maxPlayers, o.player, {}}, answerLobby);
    }
    Task<Lobby> JoinLobbyByCodeAsync(const std::string& code, const JoinLobbyByCodeOptions& o) override {
        return Respond<Lobby>(Call{"join", code, {}, 0, o.player, {}}, answerLobby);
    }
    Task<Lobby> GetLobbyAsync(const std::string& id) override {
        return Respond<Lobby>(Call{"get", id, {}, 0, {}, {}}, answerLobby);
    }
    Task<Lobby> UpdateLobbyAsync(const std::string& id, const UpdateLobbyOptions& o) override {
        return Respond<Lobby>(Call{"update", id, {}, 0, {}, o.data}, answerLobby);
    }
    Task<void> DeleteLobbyAsync(const std::string& id) override {
        return Respond<void>(Call{"delete", id, {}, 0, {}, {}}, answerDone);
    }
    Task<void> RemovePlayerAsync(const std::string& id, const std::string& player) override {
        return Respond<void>(Call{"remove", id, player, 0, {}, {}}, answerDone);
    }
    Task<Allocation> CreateAllocationAsync(int32_t connections) override {
        return Respond<Allocation>(Call{"allocate", {}, {}, connections, {}, {}}, answerAllocation);
    }
    Task<std::string> GetJoinCodeAsync(const std::string& allocationId) override {
        return Respond<std::string>(Call{"joincode", allocationId, {}, 0, {}, {}}, answerJoinCode);
    }
    Task<JoinAllocation> JoinAllocationAsync(const std::string& joinCode) override {
        return Respond<JoinAllocation>(Call{"joinallocation", joinCode, {}, 0, {}, {}}, answerJoin);
    }
};

}  // namespace fakes
