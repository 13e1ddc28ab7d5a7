/*
 * Implements the store interface on a plain KeyValueTable without touching the disk. Reads and
 * writes go straight to the table, while Save only counts the call and answers a preset result, so
 * a caller's handling of success and failure can be exercised.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/IKeyValueStore.h"
#include "engine/storage/KeyValueTable.h"

namespace engine::storage {

// Keeps values in memory only, for tests and tools.
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override {
        return _table.GetString(key, defaultValue);
    }
    // The table's answer about whether the value changed is dropped, since this store tracks no
    // unsaved state.
    void SetString(const std::string& key, const std::string& value) override { _table.Put(key, value); }
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const override {
        return _table.GetInt(key, defaultValue);
    }
    void SetInt(const std::string& key, int32_t value) override { _table.Put(key, value); }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override {
        return _table.GetFloat(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override { _table.Put(key, value); }

    bool HasKey(const std::string& key) const override { return _table.HasKey(key); }
    ValueType GetValueType(const std::string& key) const override { return _table.GetValueType(key); }
    void DeleteKey(const std::string& key) override { _table.Erase(key); }
    void DeleteAll() override { _table.Clear(); }

    // Answers what SetSaveResult chose (true by default), so tests can make persisting fail.
    bool Save() override {
        // Counts every call, including those set to fail.
        ++_saveCount;
        return _saveResult;
    }
    // Stays in force for all later saves until it is set again.
    void SetSaveResult(bool result) { _saveResult = result; }
    int32_t SaveCount() const { return _saveCount; }

    const KeyValueTable::Entries& GetEntries() const { return _table.GetEntries(); }

private:
    KeyValueTable _table;
    bool _saveResult = true;
    int32_t _saveCount = 0;
};

}  // namespace engine::storage
