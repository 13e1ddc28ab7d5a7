#pragma once

#include <string>

#include "engine/storage/IKeyValueStore.h"

namespace engine::storage {

struct SaveResult {
    bool success = false;
    // Empty on success.
    std::string message;
};

struct LoadResult {
    bool success = false;
    bool found = false;
    std::string json;
    std::string message;
};

// The game's save helper: JSON text stored as standard Base64 under a key, persisted at
// once, answered synchronously. The text is taken as bytes: non-ASCII characters pass
// through as their UTF-8 bytes and come back unchanged, and the stored value is always
// ASCII. The JSON is not parsed here; the caller owns its meaning.
class SaveUtility {
public:
    explicit SaveUtility(IKeyValueStore& store) : _store(store) {}

    SaveResult Save(const std::string& key, const std::string& jsonText);
    // A missing key is a success with found == false; undecodable data is a failure with
    // found == true, and the stored value is left untouched.
    LoadResult Load(const std::string& key);
    SaveResult Delete(const std::string& key);

private:
    IKeyValueStore& _store;
};

}  // namespace engine::storage
