/*
 * Runs one set of typed read, delete and extreme-value tests against the memory store, the file
 * store, and the file store reloaded from disk. Tests write through the store from Make, then read
 * through the reference from Reopened, which saves and reloads if the parameter asks for it. The
 * scratch directory belongs to the fixture and so outlives the stores, whose destructors may still
 * write to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/storage/FileKeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine::storage {
namespace {

// Both stores must answer the same typed semantics; the file store additionally after a
// round trip through its file, which is where a lossy encoding would show.
struct StoreKind {
    const char* name;
    bool reopen;
};

class KeyValueStoreSemantics : public ::testing::TestWithParam<StoreKind> {
protected:
    // A name other than "memory" gives a file store on the same path, so a second call loads what
    // the first store saved.
    std::unique_ptr<IKeyValueStore> Make() {
        if (std::string(GetParam().name) == "memory") return std::make_unique<MemoryKeyValueStore>();
        return std::make_unique<FileKeyValueStore>(_dir.File());
    }
    // The store to read from: the same one, or a new one loaded from what the first saved.
    IKeyValueStore& Reopened(std::unique_ptr<IKeyValueStore>& store) {
        // The old store is destroyed before the new one loads, so two instances never share the
        // file. Earlier references to the old store dangle from here on.
        if (GetParam().reopen) {
            EXPECT_TRUE(store->Save());
            store.reset();
            store = Make();
        }
        return *store;
    }
    test::StorageDirectory _dir;
};

TEST_P(KeyValueStoreSemantics, ReadsAnswerOnlyTheTypeLastSet) {
    auto store = Make();
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    store->SetString("typeChanged", "was text");
    // Setting a key again with another type replaces the old value: GetString must then refuse it,
    // although text was stored first.
    store->SetInt("typeChanged", 12);
    IKeyValueStore& s = Reopened(store);

    struct Case {
        const char* key;
        ValueType type;
        std::string asString;
        int32_t asInt;
        float asFloat;
    };
    // Defaults are "d", -1 and -1.5: any of them showing means the read was refused.
    const Case cases[] = {
        {"i", ValueType::Int, "d", 7, -1.5f},         {"f", ValueType::Float, "d", -1, 2.5f},
        {"s", ValueType::String, "text", -1, -1.5f},  {"typeChanged", ValueType::Int, "d", 12, -1.5f},
        {"missing", ValueType::None, "d", -1, -1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.GetValueType(c.key), c.type);
        EXPECT_EQ(s.HasKey(c.key), c.type != ValueType::None);
        EXPECT_EQ(s.GetString(c.key, "d"), c.asString);
        EXPECT_EQ(s.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(s.GetFloat(c.key, -1.5f), c.asFloat);
    }
}

TEST_P(KeyValueStoreSemantics, DeleteKeyAndDeleteAll) {
    auto store = Make();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->DeleteKey("a");
    store->DeleteKey("never-set");
    IKeyValueStore& s = Reopened(store);
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", 99), 99);
    EXPECT_EQ(s.GetInt("b", 99), 2);

    s.DeleteAll();
    // With reopening, s refers to a destroyed store after this call, so the check goes through the
    // new reference.
    IKeyValueStore& cleared = Reopened(store);
    EXPECT_FALSE(cleared.HasKey("b"));
}

TEST_P(KeyValueStoreSemantics, ExtremeValuesSurviveExactly) {
    // Covers NUL, control characters and bytes that are not valid UTF-8, which a JSON string
    // cannot hold as they are.
    const std::string allBytes = [] {
        std::string s;
        for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
        return s;
    }();
    const std::string invalidUtf8Key = "key\xff\xfe";
    auto store = Make();
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    store->SetFloat("negZero", -0.0f);
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store->SetFloat("big", std::numeric_limits<float>::max());
    store->SetFloat("third", 1.0f / 3.0f);
    // JSON has no number for infinity or NaN, so the file needs another way to carry them.
    store->SetFloat("inf", -std::numeric_limits<float>::infinity());
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetString("bytes", allBytes);
    store->SetString("utf8", "h\xc3\xa9llo \xe2\x82\xac");
    store->SetString("", "empty key");
    store->SetString(invalidUtf8Key, "v");
    IKeyValueStore& s = Reopened(store);

    EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int32_t>::max());
    // -0.0f equals 0.0f, so the sign is tested separately. The default of 1.0f would expose a
    // refused read.
    EXPECT_TRUE(std::signbit(s.GetFloat("negZero", 1.0f)));
    EXPECT_EQ(s.GetFloat("negZero", 1.0f), 0.0f);
    EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(s.GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(s.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(s.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN compares unequal even to itself, which rules out EXPECT_EQ.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan")));
    EXPECT_EQ(s.GetString("bytes"), allBytes);
    EXPECT_EQ(s.GetString("utf8"), "h\xc3\xa9llo \xe2\x82\xac");
    EXPECT_EQ(s.GetString(""), "empty key");
    EXPECT_EQ(s.GetString(invalidUtf8Key), "v");
}

// The generator replaces the numeric suffixes with store names, which must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreSemantics,
                         ::testing::Values(StoreKind{"memory", false}, StoreKind{"file", false},
                                           StoreKind{"fileReopened", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::storage
