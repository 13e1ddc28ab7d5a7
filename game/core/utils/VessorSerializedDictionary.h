#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"

namespace game {

// A dictionary that scenes and assets can hold, stored as two parallel lists: key i belongs
// to value i. Reading rebuilds the dictionary from the lists (a repeated key keeps its last
// value, the longer list's surplus is ignored); every change writes the lists anew from the
// entries in their order, so what is stored is always what is held.
template <class TKey, class TValue>
class VessorSerializedDictionary {
public:
    std::vector<TKey> keyData;
    std::vector<TValue> valueData;

    virtual ~VessorSerializedDictionary() = default;

    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }
    const TValue* Find(const TKey& key) const {
        for (const auto& entry : _entries)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    size_t Count() const { return _entries.size(); }
    const std::vector<std::pair<TKey, TValue>>& Entries() const { return _entries; }

    void Set(const TKey& key, TValue value) {
        auto it =
            std::find_if(_entries.begin(), _entries.end(), [&](const auto& e) { return e.first == key; });
        if (it != _entries.end())
            it->second = std::move(value);
        else
            _entries.emplace_back(key, std::move(value));
        OnBeforeSerialize();
    }
    void Clear() {
        _entries.clear();
        OnBeforeSerialize();
    }

    void OnBeforeSerialize() {
        keyData.clear();
        valueData.clear();
        for (const auto& [key, value] : _entries) {
            keyData.push_back(key);
            valueData.push_back(value);
        }
    }

    // The two stored lists become the entries again once they are read.
    void OnFieldsRead(engine::FieldProblems&) {
        _entries.clear();
        const size_t count = std::min(keyData.size(), valueData.size());
        for (size_t i = 0; i < count; ++i) {
            auto it = std::find_if(_entries.begin(), _entries.end(),
                                   [&](const auto& e) { return e.first == keyData[i]; });
            if (it != _entries.end())
                it->second = valueData[i];
            else
                _entries.emplace_back(keyData[i], valueData[i]);
        }
        OnBeforeSerialize();
    }

private:
    std::vector<std::pair<TKey, TValue>> _entries;
};

}  // namespace game
