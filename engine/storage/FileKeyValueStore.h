#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/storage/IKeyValueStore.h"
#include "engine/storage/KeyValueTable.h"

namespace engine::storage {

// Points of a write where a test can make the process "die".
enum class WriteStage : uint8_t {
    TempCreated,      // the temporary file exists, nothing written yet
    TempHalfWritten,  // half of the new contents written
    TempWritten,      // the temporary file is complete and synced, not yet renamed
    Renamed,          // the new file replaced the old one, directory not yet synced
};

const char* ToString(WriteStage stage);

// One JSON file per store:
//   {"version":1,"entries":[{"key":"coins","type":"int","value":3}, ...]}
// Entries are a list (sorted by key) rather than an object so that a key or string value
// that is not valid UTF-8 can be kept byte for byte: such a field is written as
// "keyBase64"/"valueBase64" instead of "key"/"value". Non-finite floats are written as the
// strings "NaN", "Infinity" and "-Infinity".
//
// The file is loaded once at construction. A file that was read but cannot be decoded is
// logged as an error naming it, moved aside to "<file>.corrupt-<n>" before anything new can be
// written, and the store starts empty; if it cannot be moved aside the store refuses to
// write rather than overwrite it. A file that cannot be read at all (no permission, an I/O
// error, not a regular file, past the size limit) is reported and left where it is, and the
// store, starting empty, refuses to write over it: the settings come back once the cause is
// fixed. Leftover temporary files of an interrupted write ("<file>.tmp-*") are removed at load.
//
// Sets only mark the store dirty; Save() writes (temporary file in the same directory,
// fsync, rename over the target, fsync the directory), so a crash at any point leaves
// either the old or the new complete file. The destructor saves pending changes.
// One store object per file: two objects on the same file would clean each other's
// temporary files.
class FileKeyValueStore final : public IKeyValueStore {
public:
    // Returns false to simulate the process dying at that stage: the write stops there,
    // leaving the disk exactly as it is, and the store never writes again.
    using FaultHook = std::function<bool(WriteStage stage, const std::filesystem::path& tempFile)>;

    static constexpr int32_t kVersion = 1;
    static constexpr uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    explicit FileKeyValueStore(std::filesystem::path file);
    ~FileKeyValueStore() override;
    FileKeyValueStore(const FileKeyValueStore&) = delete;
    FileKeyValueStore& operator=(const FileKeyValueStore&) = delete;

    using Entries = KeyValueTable::Entries;

    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override {
        return _table.GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const override {
        return _table.GetInt(key, defaultValue);
    }
    void SetInt(const std::string& key, int32_t value) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override {
        return _table.GetFloat(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) const override { return _table.HasKey(key); }
    ValueType GetValueType(const std::string& key) const override { return _table.GetValueType(key); }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool Save() override;

    bool IsDirty() const { return _dirty; }
    // Where an undecodable file was moved at load; empty when there was none.
    const std::filesystem::path& GetCorruptCopyPath() const { return _corruptCopy; }

    void SetFaultHook(FaultHook hook) { _faultHook = std::move(hook); }

    // The file's text for the given entries, and the inverse; Decode answers false with a
    // reason instead of throwing.
    static std::string Encode(const Entries& entries);
    static bool Decode(const std::string& text, Entries& out, std::string& error);

private:
    void Load();
    void RemoveStaleTempFiles();
    bool MoveAside();
    bool WriteAtomically(const std::string& contents);
    void Touch(bool changed) { _dirty = _dirty || changed; }

    KeyValueTable _table;
    std::filesystem::path _file;
    std::filesystem::path _corruptCopy;
    FaultHook _faultHook;
    bool _dirty = false;
    // Set when the file there could not be read, or was undecodable and could not be moved
    // aside: writing would destroy it.
    bool _writeBlocked = false;
    // Set when a fault hook simulated the process dying.
    bool _crashed = false;
};

}  // namespace engine::storage
