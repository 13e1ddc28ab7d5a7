/*
 * Holds the typed map behind the stores and decides what counts as a change. Reads go through
 * GetTyped, which falls back to the default, and Put uses SameValue to tell its owner whether
 * anything really changed.
 */
#include "engine/storage/KeyValueTable.h"

#include <bit>

namespace engine::storage {

const char* ToString(ValueType type) {
    switch (type) {
        case ValueType::None:
            return "none";
        case ValueType::String:
            return "string";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
    }
    return "?";
}

namespace {

// No conversion takes place: an int 3 read as a float gives the default, just like a missing key.
template <class T>
T GetTyped(const KeyValueTable::Entries& entries, const std::string& key, const T& defaultValue) {
    auto it = entries.find(key);
    if (it == entries.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

// Comparing floats with == would call a stored NaN changed on every set and would miss a change
// from 0.0 to -0.0.
bool SameValue(const KeyValueTable::Value& a, const KeyValueTable::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

std::string KeyValueTable::GetString(const std::string& key, const std::string& defaultValue) const {
    return GetTyped<std::string>(_entries, key, defaultValue);
}

int32_t KeyValueTable::GetInt(const std::string& key, int32_t defaultValue) const {
    return GetTyped<int32_t>(_entries, key, defaultValue);
}

float KeyValueTable::GetFloat(const std::string& key, float defaultValue) const {
    return GetTyped<float>(_entries, key, defaultValue);
}

ValueType KeyValueTable::GetValueType(const std::string& key) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return ValueType::None;
    // The indexes follow the order of alternatives in KeyValueTable::Value, so reordering that
    // variant means changing these cases too.
    switch (it->second.index()) {
        case 0:
            return ValueType::String;
        case 1:
            return ValueType::Int;
        default:
            return ValueType::Float;
    }
}

// A value of another type counts as a change and replaces the old one, type included.
bool KeyValueTable::Put(const std::string& key, Value value) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        _entries.emplace(key, std::move(value));
        return true;
    }
    if (SameValue(it->second, value)) return false;
    it->second = std::move(value);
    return true;
}

bool KeyValueTable::Clear() {
    const bool changed = !_entries.empty();
    _entries.clear();
    return changed;
}

}  // namespace engine::storage
