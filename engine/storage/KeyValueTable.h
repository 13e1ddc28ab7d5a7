#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "engine/storage/IKeyValueStore.h"

namespace engine::storage {

// The typed values both stores hold. Mutators answer whether the stored value changed, so
// an owner can track unsaved changes (floats compare by bits, so -0 and NaN payloads count).
class KeyValueTable {
public:
    using Value = std::variant<std::string, int32_t, float>;
    using Entries = std::map<std::string, Value>;

    KeyValueTable() = default;
    explicit KeyValueTable(Entries entries) : _entries(std::move(entries)) {}

    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool HasKey(const std::string& key) const { return _entries.count(key) != 0; }
    ValueType GetValueType(const std::string& key) const;

    bool Put(const std::string& key, Value value);
    bool Erase(const std::string& key) { return _entries.erase(key) != 0; }
    bool Clear();

    const Entries& GetEntries() const { return _entries; }

private:
    Entries _entries;
};

}  // namespace engine::storage
