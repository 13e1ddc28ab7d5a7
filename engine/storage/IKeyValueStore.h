#pragma once

#include <cstdint>
#include <string>

namespace engine::storage {

enum class ValueType : uint8_t { None = 0, String = 1, Int = 2, Float = 3 };

const char* ToString(ValueType type);

// The device's preference store. Keys are typed: a read with another type than the key
// was last set with answers the default, and a set replaces the key's type. Writes stay in
// memory until Save() persists them.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    // None when the key is absent.
    virtual ValueType GetValueType(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Persists every change now; false (with the reason logged) when that failed, in which
    // case the changes stay pending for the next Save().
    virtual bool Save() = 0;
};

}  // namespace engine::storage
