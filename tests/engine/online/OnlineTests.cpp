/*
 * Checks the building blocks of the online layer: tasks, the stored credential and address, the
 * JSON messages and the binary relay frames. A task is completed through its source; Then hands
 * its callback to the scheduler, which runs it in an App step, while ContinueWith runs at once on
 * the completing thread and yields a new task. The message tests work in both directions: encoded
 * values must decode to equal ones, and malformed input must be refused with a text that names the
 * cause. No server is started here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/online/OnlineServices.h"
#include "engine/online/RelayProtocol.h"
#include "engine/online/ServicesException.h"
#include "engine/online/ServicesProtocol.h"
#include "engine/online/Task.h"
#include "engine/storage/DeviceStorage.h"
#include "harness/TestApp.h"

namespace {

using namespace engine::online;
using nlohmann::json;

TEST(Task, ThenRunsOnTheMainThreadInTheFrameAndContinueWithOnTheCompletingThread) {
    harness::TestApp t;
    auto scheduler = TaskScheduler::For(t.app);
    TaskCompletionSource<int> source(scheduler);
    std::vector<std::string> order;
    std::thread::id inlineThread;
    source.GetTask().Then(
        [&](const Task<int>& task) { order.push_back("then:" + std::to_string(task.Get())); });
    auto doubled = source.GetTask().ContinueWith([&](const Task<int>& task) {
        inlineThread = std::this_thread::get_id();
        return task.Get() * 2;
    });
    // The join guarantees that the worker's writes to inlineThread are finished and visible before
    // this thread reads them.
    std::thread worker([&] { source.SetResult(21); });
    worker.join();
    // An id that was never set would differ from this thread's as well; the completed result of
    // 42, twice 21, is what proves that the continuation ran.
    EXPECT_NE(inlineThread, std::this_thread::get_id()) << "inline on the worker";
    ASSERT_TRUE(doubled.IsCompleted());
    EXPECT_EQ(doubled.Get(), 42);
    EXPECT_TRUE(order.empty()) << "nothing reaches the main thread between frames";
    t.app.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"then:21"}));

    source.SetResult(5);  // a second completion changes nothing
    EXPECT_EQ(source.GetTask().Get(), 21);
}

TEST(Task, FailuresRethrowAndPropagateAndAClosedSchedulerDropsContinuations) {
    harness::TestApp t;
    auto scheduler = TaskScheduler::For(t.app);
    TaskCompletionSource<void> source(scheduler);
    // Get rethrows the failure of the first task, so the return is never reached and the new task
    // takes over the exception.
    auto next = source.GetTask().ContinueWith([](const Task<void>& task) {
        task.Get();
        return 1;
    });
    // Get does not wait: asking too early is an error, so a frame cannot block on an unfinished
    // task.
    EXPECT_THROW(next.Get(), engine::InvalidOperationException) << "not completed yet";
    source.SetException(ServicesException(409, "lobby_full", "The lobby is full"));
    ASSERT_TRUE(next.IsFaulted());
    // Catching the exact type shows that the status and the text survive the passage through the
    // continuation. Any other exception would leave the test and fail it.
    try {
        next.Get();
        FAIL();
    } catch (const ServicesException& e) {
        EXPECT_STREQ(e.what(), "The lobby is full");
        EXPECT_EQ(e.Status(), 409);
    }
    bool ran = false;
    // The source has already completed, so only the closed scheduler can keep this continuation
    // from running in the next step.
    scheduler->Close();
    source.GetTask().Then([&](const Task<void>&) { ran = true; });
    t.app.Step();
    EXPECT_FALSE(ran);
}

TEST(OnlineServices, MakesAndKeepsOneCredentialPerInstallationAndTakesTheStoredAddress) {
    harness::TestApp t;
    auto& store = engine::storage::DeviceStorage::Current().Store();
    // Both values are stored before the first GetClient, which reads them when it makes the
    // client.
    store.SetString(OnlineServices::AddressKey, "10.0.0.9:1234");
    store.SetString(OnlineServices::CredentialKey, "short");  // malformed: replaced
    auto client = OnlineServices::Current().GetClient();
    EXPECT_EQ(client->Settings().address, "10.0.0.9:1234");
    // Read back from the store rather than from the client, to show that the replacement was saved
    // and will be found again.
    const std::string credential = store.GetString(OnlineServices::CredentialKey);
    EXPECT_TRUE(protocol::IsValidCredential(credential));
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Warning, "malformed"));
    EXPECT_FALSE(t.log->Contains(credential)) << "the credential is never logged";
    // Later calls return the same client, and once it exists its address can no longer be changed.
    EXPECT_EQ(OnlineServices::Current().GetClient(), client);
    EXPECT_THROW(OnlineServices::Current().SetAddress("127.0.0.1:1"), engine::InvalidOperationException);
    client->Shutdown();
}

TEST(Protocol, RequestDecodersRefuseWhatIsMalformedNamingTheField) {
    struct Case {
        const char* body;
        // Only a part of the expected text, so the wording around it may vary but the named field
        // may not.
        const char* message;
    };
    // Most bodies have a single defect, so the message can be tied to one check. The number
    // 18446744073709551615 is the largest unsigned 64-bit value; read as signed it would become
    // -1, so it has to meet the range check without being narrowed first. 2.5 must be refused, not
    // rounded.
    const std::vector<Case> cases = {
        {R"({"name":"Crew"})", "field 'maxPlayers' is missing"},
        {R"({"name":"","maxPlayers":2})", "field 'name' must be 1 to 100 bytes long"},
        {R"({"name":"C","maxPlayers":0})", "field 'maxPlayers' must be 1 to"},
        {R"({"name":"C","maxPlayers":2.5})", "field 'maxPlayers' must be a whole number"},
        {R"({"name":"C","maxPlayers":18446744073709551615})", "field 'maxPlayers' must be 1 to"},
        {R"({"name":"C","maxPlayers":2,"isPrivate":"yes"})", "field 'isPrivate' must be true or false"},
        {R"({"name":"C","maxPlayers":2,"player":{"data":{"Name":{"value":"A","visibility":"everyone"}}}})",
         "visibility must be"},
        {R"({"name":"C","maxPlayers":2,"player":{"data":{"Name":"A"}}})", "must be an object with a value"},
    };
    for (const auto& c : cases) {
        try {
            protocol::ParseCreateLobbyRequest(json::parse(c.body));
            // Records the failure and goes on, so one run shows every body that was wrongly
            // accepted.
            ADD_FAILURE() << "accepted " << c.body;
        } catch (const ProtocolException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.body << ": " << e.what();
        }
    }
    // An array is valid JSON but not an object, and the second text is cut short. Both must
    // surface as the protocol's own exception, not the JSON library's.
    EXPECT_THROW(protocol::ParseObject("[1,2]"), ProtocolException);
    EXPECT_THROW(protocol::ParseObject("{\"a\":"), ProtocolException);
    EXPECT_THROW(protocol::ParseSignInRequest(
                     json{{"credential", "has spaces in it, which is wrong"}, {"profile", "p"}}),
                 ProtocolException);
}

TEST(Protocol, RepliesRoundTripAndErrorBodiesAreReadWithoutThrowing) {
    Lobby lobby;
    lobby.id = "L1";
    lobby.lobbyCode = "K7WQ3M";
    lobby.name = "Crew";
    lobby.maxPlayers = 4;
    lobby.hostId = "p1";
    lobby.players = {{"p1", {{"Name", {Visibility::Member, "Ann"}}}}};
    lobby.data = {{"code", {Visibility::Public, "RELAY1"}}};
    lobby.version = 3;
    // Compares the whole lobby, including the visibility of each data entry, so a field that holds
    // a non-default value above and is lost on the way fails here.
    EXPECT_EQ(protocol::ParseLobby(protocol::ToJson(lobby)), lobby);

    JoinAllocation join;
    join.allocationId = "00112233445566778899aabbccddeeff";
    join.key.assign(RelayKeySize, 9);
    join.connectionData.assign(ConnectionDataSize, 1);
    join.hostConnectionData.assign(ConnectionDataSize, 2);
    join.relayServer = {"127.0.0.1", 7780};
    EXPECT_EQ(protocol::ParseJoinAllocation(protocol::ToJson(join)), join);
    // The id is 32 hexadecimal digits, two to a byte, so its last pair "ff" is byte 15.
    EXPECT_EQ(join.IdBytes()[15], 0xff);

    // Everything but the key stays valid, so the refusal can only come from the key.
    json badKey = protocol::ToJson(join);
    badKey["key"] = "AAAA";
    EXPECT_THROW(protocol::ParseJoinAllocation(badKey), ProtocolException);

    EXPECT_EQ(protocol::ParseErrorReply(R"({"status":409,"code":"lobby_full","message":"The lobby is full"})")
                  ->message,
              "The lobby is full");
    // A reply may come from something other than the service; a body that is not JSON gives an
    // empty result, not an exception.
    EXPECT_FALSE(protocol::ParseErrorReply("<html>busy</html>").has_value());
    // The digits of the id above in upper case: only one spelling is accepted for an id.
    EXPECT_FALSE(protocol::AllocationIdFromString("00112233445566778899AABBCCDDEEFF").has_value());
}

TEST(RelayProtocol, FramesRoundTripAndMalformedOnesAreRefusedWithAReason) {
    AllocationIdBytes id{};
    id[0] = 0xAB;
    const std::vector<uint8_t> key(RelayKeySize, 5), data(ConnectionDataSize, 6);
    const std::vector<std::vector<uint8_t>> valid = {
        relay::EncodeBind(id, key),
        relay::EncodeBound(3),
        relay::EncodeRefused(relay::RefusalReason::WrongKey, "no"),
        relay::EncodeData(2, key.data(), key.size()),
        relay::EncodePeerJoined(1, "player-1", data),
        relay::EncodePeerLeft(1)};
    for (const auto& bytes : valid) {
        const auto decoded = relay::DecodeFrame(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded.frame) << decoded.error;
        // Encoding the decoded frame again must give the same bytes, which shows that no field was
        // lost or altered.
        EXPECT_EQ(relay::Encode(*decoded.frame), bytes);
    }
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Each entry breaks one rule: the bind frame has 4 bytes instead of 50, slot 0 cannot be a
    // joining client, a player id length of 70 is refused, and 0x42 is reported in decimal as 66.
    const std::vector<Bad> cases = {
        {{}, "empty frame"},
        {{0x01, 1, 2, 3}, "a bind frame is 50 bytes"},
        {{0x10}, "a data frame needs a slot"},
        {{0x10, 0xFF}, "slot 255"},
        {{0x20, 0, 1, 'x'}, "names no client slot"},
        {{0x20, 1, 70}, "player id length"},
        {{0x03, 1, 0x07}, "not printable"},
        {{0x42, 0}, "unknown frame type 66"},
    };
    for (const auto& c : cases) {
        const auto decoded = relay::DecodeFrame(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(decoded.frame);
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << decoded.error;
    }
    const std::vector<uint8_t> big(100, 1);
    const auto oversized = relay::EncodeData(1, big.data(), big.size());
    // The limit counts the payload alone: 100 bytes are refused at 99 and accepted at 100,
    // although the type and slot bytes make the frame itself longer.
    EXPECT_FALSE(relay::DecodeFrame(oversized.data(), oversized.size(), 99).frame);
    EXPECT_TRUE(relay::DecodeFrame(oversized.data(), oversized.size(), 100).frame);
}

}  // namespace
