/*
 * Checks how a game record is turned into text, stored as Base64 under a single key, and read back
 * or set aside when it cannot be read. The fixture listens to both answers of a load, the one with
 * data and the one without, so a test can tell which came and how often. Tests reach past the
 * service into the key-value store to plant values or to inspect what was written. No frames are
 * stepped: saving, loading and their notifications are expected to be finished when the call
 * returns.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/core/Exceptions.h"
#include "engine/storage/Base64.h"
#include "engine/storage/DeviceStorage.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/gameplay/flow/PersistentDataJson.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "harness/TestApp.h"

namespace {

using game::PersistentData;
using game::PersistentDataJson;
using game::SingleStorageService;

// A whole record as the game stores it: compact, keys in declaration order.
const std::string kRecord =
    R"({"time":6.5,)"
    R"("player":{"runtimeId":12,"typeId":"player","unitId":null,"stats":{)"
    R"("floatValues":{"m_Keys":["health","oxygen"],"m_Values":[)"
    R"({"id":3,"name":"health","max":100.0,"min":0.0,"value":80.5},)"
    R"({"id":4,"name":"oxygen","max":120.0,"min":0.0,"value":120.0}]},)"
    R"("intValues":{"m_Keys":["lives"],"m_Values":[{"id":5,"name":"lives","max":3,"min":0,"value":2}]},)"
    R"("boolValues":{"m_Keys":["use_oxygen"],"m_Values":[{"id":6,"name":"use_oxygen","max":true,"min":false,"value":false}]}}},)"
    R"("energy":{"amount":{"id":1,"name":"energy","max":150.0,"min":0.0,"value":0.0}},)"
    R"("wallet":{"amount":{"id":2,"name":"wallet","max":2147483647,"min":0,"value":340}},)"
    R"("mission":{"day":3,"left":2,"profit":120,"quota":400,"survivalRecord":5,"isFired":false,"isComplete":true}})";

// The storage service over the application's in-memory preference store, with what it answered.
struct Storage : harness::TestApp {
    // Connects both outcomes before a test can call Load, since the answer arrives through these
    // events and not as a return value. Data is copied into the list, so it can be inspected after
    // the notification ends.
    Storage() {
        dataLoaded = storage.OnStorageDataLoadedEvent.Connect(
            [this](const PersistentData& d) { loaded.push_back(d); });
        emptyLoaded = storage.OnStorageEmptyLoadedEvent.Connect([this] { ++empty; });
    }

    engine::storage::IKeyValueStore& Store() { return app.Module<engine::storage::DeviceStorage>().Store(); }
    // Gives the raw stored text, still in Base64, so tests can compare it without going through
    // the service's own reading.
    std::string Stored() { return Store().GetString(SingleStorageService::Storage); }

    SingleStorageService storage;
    std::vector<PersistentData> loaded;
    int empty = 0;
    // Declared after the service and the recorders, so the connections are dropped first and no
    // handler can run on a destroyed list or counter.
    engine::Subscription dataLoaded, emptyLoaded;
};

TEST(PersistentDataJson, ARecordReadsAndWritesBackToTheSameText) {
    const PersistentData data = PersistentDataJson::Read(kRecord);
    EXPECT_FLOAT_EQ(data.time, 6.5f);
    ASSERT_NE(data.player, nullptr);
    EXPECT_EQ(data.player->runtimeId, 12);
    EXPECT_EQ(data.player->typeId, "player");
    ASSERT_NE(data.energy.amount, nullptr);
    EXPECT_FLOAT_EQ(data.energy.amount->max, 150.0f);
    ASSERT_NE(data.wallet.amount, nullptr);
    EXPECT_EQ(data.wallet.amount->value, 340);
    // The values are positional, in the order of the record's mission keys: day 3, left 2, profit
    // 120, quota 400, survivalRecord 5, then isFired and isComplete.
    EXPECT_EQ(data.mission, (game::MissionModel{3, 2, 120, 400, 5, false, true}));
    // Compares the whole text, so a changed key order, a dropped null or a number written as 100
    // instead of 100.0 fails here.
    EXPECT_EQ(PersistentDataJson::Write(data), kRecord);
}

// The stored value is standard Base64 of the record's ASCII text, whose keys come in
// declaration order; loading it gives the record back.
TEST(SingleStorageService, StoresBase64OfTheRecordAndLoadsItBack) {
    Storage s;
    s.storage.Save(PersistentDataJson::Read(kRecord));
    std::string text;
    ASSERT_TRUE(engine::storage::Base64Decode(s.Stored(), text));
    EXPECT_EQ(text, kRecord);
    std::vector<std::string> keys;
    const engine::Json parsed = engine::Json::parse(text);
    // Walks the keys as the parser gives them, which relies on it keeping the order of the text. A
    // parser that sorted them would give energy, mission, player, time, wallet.
    for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "player", "energy", "wallet", "mission"}));

    s.storage.Load();
    ASSERT_EQ(s.loaded.size(), 1u);
    EXPECT_EQ(s.empty, 0);
    EXPECT_EQ(PersistentDataJson::Write(s.loaded[0]), kRecord);
}

TEST(SingleStorageService, SavesLandInTheOrderAsked) {
    Storage s;
    // Both records start equal and differ in the mission alone, day 3 against day 4 and complete
    // against not, so the loaded mission shows which save came last.
    PersistentData first = PersistentDataJson::Read(kRecord);
    PersistentData second = PersistentDataJson::Read(kRecord);
    second.mission.isComplete = false;
    second.mission.day = 4;
    s.storage.Save(first);
    s.storage.Save(second);
    s.storage.Load();
    ASSERT_EQ(s.loaded.size(), 1u);
    EXPECT_EQ(s.loaded[0].mission, second.mission);
}

TEST(SingleStorageService, NoRecordIsAnEmptyLoadThatWritesNothing) {
    Storage s;
    s.storage.Load();
    EXPECT_EQ(s.empty, 1);
    EXPECT_TRUE(s.loaded.empty());
    // Loading must not create the key, or the next load would find a value where no game was ever
    // saved.
    EXPECT_FALSE(s.Store().HasKey(SingleStorageService::Storage));
    EXPECT_FALSE(s.log->Contains(engine::LogLevel::Error, "[Storage]"));
}

// Parts a record may lack leave the game at its start values; the mission it cannot do without.
TEST(SingleStorageService, ARecordWithoutPlayerEnergyOrWalletStillLoads) {
    Storage s;
    // Covers both ways a part can be absent: player is an explicit null, while energy and wallet
    // have no key. The mission gives only day and left, so its other fields must come out as zero
    // or false.
    s.Store().SetString(
        SingleStorageService::Storage,
        engine::storage::Base64Encode(R"({"time":2,"player":null,"mission":{"day":2,"left":1}})"));
    s.storage.Load();
    ASSERT_EQ(s.loaded.size(), 1u);
    const PersistentData& data = s.loaded[0];
    EXPECT_FLOAT_EQ(data.time, 2.0f);
    EXPECT_EQ(data.player, nullptr);
    EXPECT_EQ(data.energy.amount, nullptr);
    EXPECT_EQ(data.wallet.amount, nullptr);
    EXPECT_EQ(data.mission, (game::MissionModel{2, 1, 0, 0, 0, false, false}));
}

// A stored value that cannot be read starts a new game, but is first kept, exactly as it
// was, under a key of its own (and a second one under the next), with an error in the log:
// the new game's first save must not destroy it.
TEST(SingleStorageService, AnUnreadableRecordIsKeptAsideBeforeANewGame) {
    const auto b64 = [](const std::string& text) { return engine::storage::Base64Encode(text); };
    struct Case {
        const char* what;
        std::string stored;
        const char* reason;
    };
    // The cases fail at successive stages: decoding, parsing, the top-level shape, then single
    // fields. The broken player has one key and no values, so its two lists do not pair up, and
    // 1e300 is a valid JSON number but far beyond a float, whose limit is about 3.4e38.
    const std::vector<Case> cases{
        {"bad Base64", "not*base64!", "Base64"},
        {"not JSON", b64("{\"time\": 1,"), "not valid JSON"},
        {"not an object", b64("[1, 2]"), "expected an object"},
        {"no mission", b64(R"({"time":1,"player":null,"energy":null,"wallet":null})"), "mission: missing"},
        {"a mission of the wrong kind", b64(R"({"mission":{"day":"three"}})"), "mission.day"},
        {"a broken player",
         b64(R"({"player":{"stats":{"floatValues":{"m_Keys":["health"],"m_Values":[]}}},"mission":{}})"),
         "player"},
        {"a time out of range", b64(R"({"time":1e300,"mission":{}})"), "time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps the log, the counters and the stored keys of one case
        // from satisfying the checks of the next.
        Storage s;
        s.Store().SetString(SingleStorageService::Storage, c.stored);
        // Occupies the first key, so the value set aside has to go to number 2 and the older one
        // must survive untouched.
        s.Store().SetString("storage.json.unreadable-1", "an older one");
        s.storage.Load();
        EXPECT_EQ(s.empty, 1);
        EXPECT_TRUE(s.loaded.empty());
        EXPECT_TRUE(s.log->Contains(engine::LogLevel::Error, "[Storage]"));
        // The log must also name the cause, for instance mission.day for a day given as text, and
        // not only say that loading failed.
        EXPECT_TRUE(s.log->Contains(engine::LogLevel::Error, c.reason));
        EXPECT_EQ(s.Store().GetString("storage.json.unreadable-1"), "an older one");
        EXPECT_EQ(s.Store().GetString("storage.json.unreadable-2"), c.stored);
        // The new game's first save replaces the original only.
        s.storage.Save(PersistentDataJson::Read(kRecord));
        EXPECT_EQ(s.Store().GetString("storage.json.unreadable-2"), c.stored);
        EXPECT_EQ(s.Stored(), b64(kRecord));
    }
}

TEST(SingleStorageService, AValueOfAnotherTypeIsKeptAsItWas) {
    Storage s;
    // An integer under the key where a string is expected: the value is present, so this is not
    // the case of a missing record.
    s.Store().SetInt(SingleStorageService::Storage, 42);
    s.storage.Load();
    EXPECT_EQ(s.empty, 1);
    // The type is checked as well as the number, because a copy made through text would keep the
    // digits but lose the kind of value.
    EXPECT_EQ(s.Store().GetValueType("storage.json.unreadable-1"), engine::storage::ValueType::Int);
    EXPECT_EQ(s.Store().GetInt("storage.json.unreadable-1"), 42);
}

// A store whose writes never reach the disk.
class ReadOnlyDisk final : public engine::storage::IKeyValueStore {
public:
    std::string GetString(const std::string& k, const std::string& d = {}) const override {
        return _m.GetString(k, d);
    }
    void SetString(const std::string& k, const std::string& v) override { _m.SetString(k, v); }
    int32_t GetInt(const std::string& k, int32_t d = 0) const override { return _m.GetInt(k, d); }
    void SetInt(const std::string& k, int32_t v) override { _m.SetInt(k, v); }
    float GetFloat(const std::string& k, float d = 0.0f) const override { return _m.GetFloat(k, d); }
    void SetFloat(const std::string& k, float v) override { _m.SetFloat(k, v); }
    bool HasKey(const std::string& k) const override { return _m.HasKey(k); }
    engine::storage::ValueType GetValueType(const std::string& k) const override {
        return _m.GetValueType(k);
    }
    void DeleteKey(const std::string& k) override { _m.DeleteKey(k); }
    void DeleteAll() override { _m.DeleteAll(); }
    // The one operation that differs from the memory store it wraps: values can be set and read
    // back, but writing them out reports failure.
    bool Save() override { return false; }

private:
    engine::storage::MemoryKeyValueStore _m;
};

TEST(SingleStorageService, AFailedSaveIsLoggedAndTheGameGoesOn) {
    Storage s;
    // Replaces the store after the fixture is built, so the service has to look it up when it
    // saves and not hold on to the first one.
    s.app.Module<engine::storage::DeviceStorage>().SetStore(std::make_shared<ReadOnlyDisk>());
    // The new value is accepted in memory and only the final write fails. The test also requires
    // that no exception leaves Save, since one would end the test here.
    s.storage.Save(PersistentDataJson::Read(kRecord));
    EXPECT_TRUE(s.log->Contains(engine::LogLevel::Error, "[Storage] Error in storage service: Save failed"));
}

}  // namespace
