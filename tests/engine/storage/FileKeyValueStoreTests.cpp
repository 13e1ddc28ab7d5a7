/*
 * Tests the file-backed store against real files in a scratch directory, reading both the
 * directory contents and the captured log. A save writes a temporary file and renames it over the
 * target, so a crash leaves either the old file or the new one. Loading removes leftovers of
 * interrupted writes. A file that was read but cannot be decoded is copied aside and may then be
 * replaced, while a file that could not be read blocks saving altogether. Most tests write with
 * one store instance and verify with a second, because only a fresh load proves what reached the
 * disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/FileKeyValueStore.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace engine::storage {
namespace {

namespace fs = std::filesystem;
using test::StorageDirectory;

// GoogleTest builds a new fixture object for each test, so no files or log lines carry over
// between tests.
class FileKeyValueStoreTest : public ::testing::Test {
protected:
    // A store on disk holding coins = 10, written by an earlier session.
    void WriteOldStore() {
        // Saves explicitly so that a failure is caught here and not lost in the destructor. The
        // log is cleared last, leaving later log checks to see just what the test itself caused.
        FileKeyValueStore old(_dir.File());
        old.SetInt("coins", 10);
        ASSERT_TRUE(old.Save());
        _dir.Log().Clear();
    }
    StorageDirectory _dir;
};

TEST_F(FileKeyValueStoreTest, RoundTripAcrossInstancesAndFileFormat) {
    {
        FileKeyValueStore store(_dir.File());
        EXPECT_FALSE(fs::exists(_dir.File())) << "a fresh store writes nothing until it has something";
        store.SetInt("coins", 3);
        store.SetString("name", "Ann");
        EXPECT_TRUE(store.IsDirty());
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.IsDirty());
    }
    // Compares parsed JSON, so whitespace and the order of members inside an object don't matter.
    // The order of the entries array does.
    const auto root = nlohmann::json::parse(StorageDirectory::Read(_dir.File()));
    EXPECT_EQ(root, nlohmann::json::parse(R"({"version":1,"entries":[
        {"key":"coins","type":"int","value":3},
        {"key":"name","type":"string","value":"Ann"}]})"));
    FileKeyValueStore reopened(_dir.File());
    EXPECT_EQ(reopened.GetInt("coins"), 3);
    EXPECT_EQ(reopened.GetString("name"), "Ann");
    EXPECT_EQ(_dir.Log().Count(LogLevel::Error), 0u);
    EXPECT_EQ(_dir.Names(), std::vector<std::string>{"prefs.json"});
}

// The unnamed store dies at the end of its statement, so its destructor is the sole chance to
// save. 0.25 is exact in binary, which makes the equality check fair.
TEST_F(FileKeyValueStoreTest, DestructorSavesPendingChanges) {
    { FileKeyValueStore(_dir.File()).SetFloat("volume", 0.25f); }
    EXPECT_EQ(FileKeyValueStore(_dir.File()).GetFloat("volume"), 0.25f);
}

// The path lies two directories below the root and the test creates neither, so the save has to
// make both.
TEST_F(FileKeyValueStoreTest, CreatesTheDataDirectory) {
    const fs::path nested = _dir.Root() / "data" / "prefs" / "store.json";
    { FileKeyValueStore(nested).SetInt("a", 1); }
    EXPECT_EQ(FileKeyValueStore(nested).GetInt("a"), 1);
}

// Simulates a process dying at each stage of a save, then loads the file as the next session
// would. The rename is the commit point: stages before it must leave coins at 10, and a crash just
// after it must show 20.
TEST_F(FileKeyValueStoreTest, CrashDuringWriteLeavesOldOrNewCompleteFile) {
    struct Case {
        WriteStage stage;
        int32_t expectedCoins;
    };
    const Case cases[] = {
        {WriteStage::TempCreated, 10},
        {WriteStage::TempHalfWritten, 10},
        {WriteStage::TempWritten, 10},
        {WriteStage::Renamed, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.stage));
        WriteOldStore();
        fs::path tempSeen;
        int32_t writesStarted = 0;
        {
            FileKeyValueStore store(_dir.File());
            // Returning false tells the store that the process died at this stage. The hook also
            // counts started writes and remembers the temporary path, which the test could not
            // otherwise know.
            store.SetFaultHook([&](WriteStage stage, const fs::path& temp) {
                if (stage == WriteStage::TempCreated) ++writesStarted;
                tempSeen = temp;
                return stage != c.stage;
            });
            store.SetInt("coins", 20);
            EXPECT_FALSE(store.Save());
            // A second change and save after the crash must not reach the disk. If it did, or if
            // the destructor wrote it, writesStarted would exceed 1 and the final value could
            // become 30.
            store.SetInt("coins", 30);
            EXPECT_FALSE(store.Save());
        }
        EXPECT_EQ(writesStarted, 1) << "a dead process writes nothing more, not even from its destructor";
        // A rename moves the temporary file to the target name, so after the Renamed stage nothing
        // is left under the old path.
        EXPECT_EQ(fs::exists(tempSeen), c.stage != WriteStage::Renamed)
            << "the simulated crash must leave the temporary file as it was";
        // Guards the test itself: if the hook fired with a complete file, the half-written case
        // would prove no more than the TempWritten one.
        if (c.stage == WriteStage::TempHalfWritten) {
            std::string error;
            FileKeyValueStore::Entries ignored;
            EXPECT_FALSE(FileKeyValueStore::Decode(StorageDirectory::Read(tempSeen), ignored, error))
                << "the half-written file should really be incomplete";
        }

        // Loading cleans up the leftover, so the temporary file has to be inspected before this
        // point. An interrupted write is not an error, hence the zero error count.
        FileKeyValueStore next(_dir.File());
        EXPECT_EQ(next.GetInt("coins"), c.expectedCoins);
        EXPECT_EQ(_dir.Log().Count(LogLevel::Error), 0u);
        EXPECT_EQ(_dir.Names(), std::vector<std::string>{"prefs.json"}) << "leftovers are cleaned at load";
        // Clears the way for the next case, whose WriteOldStore should start without a file.
        fs::remove(_dir.File());
    }
}

TEST_F(FileKeyValueStoreTest, StaleTempFilesAreIgnoredAndRemovedButOthersKept) {
    WriteOldStore();
    StorageDirectory::Write(_dir.File("prefs.json.tmp-123-0"), R"({"version":1,"entries":[)");
    // This leftover is complete and valid, yet its 99 must not win over the 10 in the real file:
    // without the rename the write never took effect.
    StorageDirectory::Write(_dir.File("prefs.json.tmp-9-4"),
                            R"({"version":1,"entries":[{"key":"coins","type":"int","value":99}]})");
    // Shares the directory but not the file name prefix, so cleanup must leave it alone.
    StorageDirectory::Write(_dir.File("other.json.tmp-1-0"), "belongs to another store");

    FileKeyValueStore store(_dir.File());
    EXPECT_EQ(store.GetInt("coins"), 10);
    EXPECT_EQ(_dir.Names(), (std::vector<std::string>{"other.json.tmp-1-0", "prefs.json"}));
    EXPECT_TRUE(_dir.Log().Contains(LogLevel::Warning, "interrupted write"));
}

// Each case must load as an empty store, log one error giving the file, the reason and the copy's
// path, and keep the original bytes through a later save.
TEST_F(FileKeyValueStoreTest, UndecodableFilesAreReportedKeptAsideAndNotOverwritten) {
    struct Case {
        const char* name;
        std::string contents;
        const char* reason;
    };
    // Numeric cases sit just past or well past a limit: 2147483648 is one more than the largest
    // 32-bit signed integer, and 1e39 exceeds the largest float, about 3.4e38. The reason is
    // matched as a substring of the logged error.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", R"({"version":1,"entries":[{"key":"a","type":"int","val)", "not valid JSON"},
        {"notJson", "coins=3", "not valid JSON"},
        {"topLevelArray", "[]", "top level is not an object"},
        {"noVersion", R"({"entries":[]})", "version"},
        {"versionText", R"({"version":"1","entries":[]})", "version"},
        {"futureVersion", R"({"version":2,"entries":[]})", "unsupported version 2"},
        {"entriesObject", R"({"version":1,"entries":{}})", "entries"},
        {"entryNotObject", R"({"version":1,"entries":[3]})", "entry 0 is not an object"},
        {"noKey", R"({"version":1,"entries":[{"type":"int","value":1}]})", "entry 0 needs exactly one of"},
        {"keyNotText", R"({"version":1,"entries":[{"key":5,"type":"int","value":1}]})", "not a string"},
        {"unknownType", R"({"version":1,"entries":[{"key":"a","type":"bool","value":true}]})",
         "unknown type \"bool\""},
        {"intAsText", R"({"version":1,"entries":[{"key":"a","type":"int","value":"3"}]})", "32-bit integer"},
        {"intFraction", R"({"version":1,"entries":[{"key":"a","type":"int","value":1.5}]})",
         "32-bit integer"},
        {"intTooBig", R"({"version":1,"entries":[{"key":"a","type":"int","value":2147483648}]})",
         "32-bit integer"},
        {"floatTooBig", R"({"version":1,"entries":[{"key":"a","type":"float","value":1e39}]})",
         "not a float"},
        {"floatWord", R"({"version":1,"entries":[{"key":"a","type":"float","value":"big"}]})", "not a float"},
        {"stringAsNumber", R"({"version":1,"entries":[{"key":"a","type":"string","value":1}]})",
         "not a string"},
        {"badBase64", R"({"version":1,"entries":[{"key":"a","type":"string","valueBase64":"@@@@"}]})",
         "not valid Base64"},
        {"duplicateKey", R"({"version":1,"entries":[{"key":"a","type":"int","value":1},
                                                   {"key":"a","type":"int","value":2}]})",
         "repeats"},
        {"goodThenBad", R"({"version":1,"entries":[{"key":"a","type":"int","value":1},
                                                  {"key":"b","type":"int"}]})",
         "entry 1 has no \"value\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory per case keeps the copy's number at 1 and the error count at one.
        StorageDirectory dir;
        StorageDirectory::Write(dir.File(), c.contents);
        {
            FileKeyValueStore store(dir.File());
            // Matters most for goodThenBad, where a valid entry "a" comes before the broken one:
            // decoding has to finish before any entry is taken over.
            EXPECT_FALSE(store.HasKey("a")) << "nothing of a bad file is half-loaded";
            EXPECT_EQ(dir.Log().Count(LogLevel::Error), 1u);
            EXPECT_TRUE(dir.Log().Contains(LogLevel::Error, dir.File().string())) << "names the file";
            EXPECT_TRUE(dir.Log().Contains(LogLevel::Error, c.reason));
            EXPECT_EQ(store.GetCorruptCopyPath(), dir.File("prefs.json.corrupt-1"));
            EXPECT_TRUE(dir.Log().Contains(LogLevel::Error, store.GetCorruptCopyPath().string()));
            // Kept before anything new is written, byte for byte.
            EXPECT_EQ(StorageDirectory::Read(store.GetCorruptCopyPath()), c.contents);
            store.SetInt("fresh", 1);
            // Saving is allowed here because the bad contents are already kept under another name.
            EXPECT_TRUE(store.Save());
        }
        EXPECT_EQ(StorageDirectory::Read(dir.File("prefs.json.corrupt-1")), c.contents);
        EXPECT_EQ(FileKeyValueStore(dir.File()).GetInt("fresh"), 1);
    }
}

// On each pass the store's destructor writes a good file over the bad one, and the next pass
// spoils it again. As corrupt-1 is taken by then, the second copy must get the next number and not
// replace the first.
TEST_F(FileKeyValueStoreTest, RepeatedCorruptionKeepsEveryCopy) {
    for (const char* text : {"first bad", "second bad"}) {
        StorageDirectory::Write(_dir.File(), text);
        FileKeyValueStore store(_dir.File());
        store.SetInt("a", 1);
    }
    EXPECT_EQ(StorageDirectory::Read(_dir.File("prefs.json.corrupt-1")), "first bad");
    EXPECT_EQ(StorageDirectory::Read(_dir.File("prefs.json.corrupt-2")), "second bad");
}

// Root reads any file whatever its mode; while one of these lives, file access is checked as
// an unprivileged user instead (as the store's owner would meet a file it may not read).
class UnprivilegedAccess {
public:
    // The && stops early for an ordinary user, so seteuid is called just when the process runs as
    // root. _switched records whether there is anything to undo.
    UnprivilegedAccess() : _switched(::geteuid() == 0 && ::seteuid(65534) == 0) {}
    ~UnprivilegedAccess() {
        // Going back works because seteuid changed the effective user and left the real one as
        // root.
        if (_switched) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // A copy would carry _switched along and restore root when it died, while the original was
    // still meant to be in force.
    UnprivilegedAccess(const UnprivilegedAccess&) = delete;
    UnprivilegedAccess& operator=(const UnprivilegedAccess&) = delete;

private:
    bool _switched;
};

TEST_F(FileKeyValueStoreTest, AFileThatCannotBeReadIsReportedLeftInPlaceAndNeverOverwritten) {
    // Unlike a file that was read and failed to decode, one that could not be read at all may
    // hold good settings once the cause is fixed: moving it aside would reset them.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> makeUnreadable;
        const char* reason;
        std::function<void(const fs::path& file)> fix;  // null: nothing to read back
        // Set for the permission case alone; the other cases fail for root as well.
        bool unprivileged = false;
    };
    const Case cases[] = {
        // In a folder its owner may change, so that only the file's own mode stands in the way.
        {"no permission",
         [](const fs::path& file) {
             fs::permissions(file.parent_path(), fs::perms::all);
             fs::permissions(file, fs::perms::none);
         },
         "Permission denied", [](const fs::path& file) { fs::permissions(file, fs::perms::owner_all); },
         true},
        {"past the size limit",
         [](const fs::path& file) { fs::resize_file(file, FileKeyValueStore::kMaxFileBytes + 1); },
         "more than the limit", nullptr},
        // A directory or a link to itself: unreadable even to root, unlike permission bits.
        {"a directory",
         [](const fs::path& file) {
             // The regular file must go first, since create_directories cannot put a directory in
             // its place.
             fs::remove(file);
             fs::create_directories(file / "inside");
         },
         "not a regular file", nullptr},
        {"a link to itself",
         [](const fs::path& file) {
             fs::remove(file);
             // The target is a bare file name, which resolves in the link's own directory and so
             // leads back to the link.
             fs::create_symlink(file.filename(), file);
         },
         "symbolic links", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorageDirectory dir;
        {
            FileKeyValueStore old(dir.File());
            old.SetInt("coins", 10);
            ASSERT_TRUE(old.Save());
        }
        c.makeUnreadable(dir.File());
        // symlink_status looks at the link itself. Following the self-link would fail, and its
        // type could not be compared afterwards.
        const auto before = fs::symlink_status(dir.File()).type();
        dir.Log().Clear();
        {
            // The optional lets the store be built while access is unprivileged and used after
            // root is back. Save is then refused because of the failed load, not because the user
            // lacks write permission.
            std::optional<FileKeyValueStore> store;
            if (c.unprivileged) {
                UnprivilegedAccess unprivileged;
                store.emplace(dir.File());
            } else {
                store.emplace(dir.File());
            }
            EXPECT_EQ(store->GetInt("coins"), 0) << "it starts empty";
            EXPECT_EQ(dir.Log().Count(LogLevel::Error), 1u);
            EXPECT_TRUE(dir.Log().Contains(LogLevel::Error, dir.File().string())) << "names the file";
            EXPECT_TRUE(dir.Log().Contains(LogLevel::Error, c.reason));
            EXPECT_TRUE(dir.Log().Contains(LogLevel::Error, "left where it is"));
            EXPECT_TRUE(store->GetCorruptCopyPath().empty());
            // The change to 20 stays pending when the scope ends, so the checks after it also
            // prove that the destructor left the file alone.
            store->SetInt("coins", 20);
            EXPECT_FALSE(store->Save()) << "saving would lose the file";
        }
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"prefs.json"})
            << "nothing moved aside, no copy written";
        EXPECT_EQ(fs::symlink_status(dir.File()).type(), before) << "the file is as it was";
        // Restores access and reads the 10 saved at the start, which shows that neither the load
        // nor the refused save damaged the contents.
        if (c.fix) {
            c.fix(dir.File());
            EXPECT_EQ(FileKeyValueStore(dir.File()).GetInt("coins"), 10) << "the settings come back";
        }
    }
}

// A failed write, unlike a simulated crash, leaves the process running: the store must remove its
// temporary file, log the path and keep the change for another try.
TEST_F(FileKeyValueStoreTest, FailedWriteKeepsChangesPendingAndCleansUp) {
    WriteOldStore();
    FileKeyValueStore store(_dir.File());
    store.SetInt("coins", 20);
    // rename cannot replace a non-empty directory, which fails the write even for root.
    fs::remove(_dir.File());
    // Creates prefs.json as a directory with a child in it. The store has already loaded by now,
    // so the obstacle is met at save time and not at load.
    fs::create_directories(_dir.File() / "x");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(_dir.Log().Contains(LogLevel::Error, _dir.File().string()));
    EXPECT_EQ(_dir.Names(), std::vector<std::string>{"prefs.json"}) << "no temporary file left behind";

    // Removes the obstacle along with its child. The same store then saves without another SetInt,
    // so the 20 must come from the change it kept.
    fs::remove_all(_dir.File());
    EXPECT_TRUE(store.Save()) << "the pending change is written once writing works again";
    EXPECT_EQ(FileKeyValueStore(_dir.File()).GetInt("coins"), 20);
}

}  // namespace
}  // namespace engine::storage
