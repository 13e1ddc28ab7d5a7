/*
 * Checks the layer that keeps JSON text in a key-value store as Base64. Save encodes the text,
 * sets it and persists the store before reporting success; Load reverses this and separates a
 * missing key from damaged data. Most tests use a memory store whose save count and save result
 * can be observed or set, and the last repeats the trip through a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/Base64.h"
#include "engine/storage/FileKeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SaveUtility.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine::storage {
namespace {

class SaveUtilityTest : public ::testing::Test {
protected:
    // Declared before _saves, which is built on it and writes into it.
    MemoryKeyValueStore _store;
    SaveUtility _saves{_store};
};

TEST_F(SaveUtilityTest, RoundTripStoresAsciiBase64AndPersists) {
    const std::string json = R"({"player":"Zo\u00eb","name":"Zoë ✓","coins":12})";
    const SaveResult saved = _saves.Save("progress", json);
    EXPECT_TRUE(saved.success);
    EXPECT_EQ(saved.message, "");
    EXPECT_EQ(_store.SaveCount(), 1);

    const std::string stored = _store.GetString("progress");
    EXPECT_EQ(stored, Base64Encode(json));
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    for (char c : stored) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);

    const LoadResult loaded = _saves.Load("progress");
    EXPECT_TRUE(loaded.success);
    EXPECT_TRUE(loaded.found);
    EXPECT_EQ(loaded.json, json) << "UTF-8 bytes come back unchanged";
    EXPECT_EQ(loaded.message, "");
}

// A first start has no save yet, so callers must check found as well as success.
TEST_F(SaveUtilityTest, MissingKeyIsFoundFalseNotAFailure) {
    const LoadResult loaded = _saves.Load("never");
    EXPECT_TRUE(loaded.success);
    EXPECT_FALSE(loaded.found);
    EXPECT_EQ(loaded.json, "");
}

TEST_F(SaveUtilityTest, BadStoredDataFailsWithAMessageAndIsKept) {
    struct Case {
        const char* name;
        void (*put)(IKeyValueStore&);
        const char* message;
    };
    // The bad padding case, "Zg=", is three characters long and lacks its second pad. The int case
    // fails on the value's type before any decoding.
    const Case cases[] = {
        {"not base64", [](IKeyValueStore& s) { s.SetString("k", "{\"raw\":1}"); }, "not valid Base64"},
        {"bad padding", [](IKeyValueStore& s) { s.SetString("k", "Zg="); }, "not valid Base64"},
        {"an int", [](IKeyValueStore& s) { s.SetInt("k", 5); }, "holds a int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryKeyValueStore store;
        c.put(store);
        const LoadResult loaded = SaveUtility(store).Load("k");
        EXPECT_FALSE(loaded.success);
        EXPECT_TRUE(loaded.found);
        EXPECT_EQ(loaded.json, "");
        EXPECT_NE(loaded.message.find(c.message), std::string::npos) << loaded.message;
        EXPECT_NE(loaded.message.find("'k'"), std::string::npos) << loaded.message;
        EXPECT_TRUE(store.HasKey("k")) << "a failed load must not lose the data";
    }
}

TEST_F(SaveUtilityTest, PersistFailureIsReported) {
    // Makes the store report failed saves, so both Save and Delete must pass that failure on.
    _store.SetSaveResult(false);
    const SaveResult saved = _saves.Save("progress", "{}");
    EXPECT_FALSE(saved.success);
    EXPECT_NE(saved.message.find("could not persist"), std::string::npos) << saved.message;
    const SaveResult deleted = _saves.Delete("progress");
    EXPECT_FALSE(deleted.success);
    EXPECT_NE(deleted.message.find("could not persist"), std::string::npos) << deleted.message;
}

TEST_F(SaveUtilityTest, EmptyKeyIsRejected) {
    EXPECT_FALSE(_saves.Save("", "{}").success);
    EXPECT_FALSE(_saves.Load("").success);
    // Still zero because the empty key is turned down before anything is persisted.
    EXPECT_EQ(_store.SaveCount(), 0);
}

TEST_F(SaveUtilityTest, DeleteRemovesAndPersists) {
    ASSERT_TRUE(_saves.Save("progress", "{}").success);
    const SaveResult deleted = _saves.Delete("progress");
    EXPECT_TRUE(deleted.success);
    // One save comes from storing the entry and one from deleting it.
    EXPECT_EQ(_store.SaveCount(), 2);
    EXPECT_FALSE(_saves.Load("progress").found);
}

TEST(SaveUtilityFile, SurvivesRestart) {
    test::StorageDirectory dir;
    const std::string json = R"({"day":3,"quota":[1,2]})";
    {
        FileKeyValueStore store(dir.File());
        ASSERT_TRUE(SaveUtility(store).Save("save0", json).success);
        EXPECT_FALSE(store.IsDirty()) << "answered success only after the file was written";
    }
    // The first store is gone by now, so the JSON can come from the file alone.
    FileKeyValueStore store(dir.File());
    const LoadResult loaded = SaveUtility(store).Load("save0");
    EXPECT_TRUE(loaded.success && loaded.found);
    EXPECT_EQ(loaded.json, json);
}

}  // namespace
}  // namespace engine::storage
