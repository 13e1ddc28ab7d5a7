#pragma once

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "harness/TempDirectory.h"

namespace harness {

// Replaces single asset files for one test without touching the repository's assets or the
// objects other tests load: written files shadow the real ones at the same address, the rest
// are read from the real folder. Lives no longer than the application whose database it sets.
class AssetOverlay {
public:
    explicit AssetOverlay(engine::AssetDatabase& database) : _database(database), _folder("asset-overlay") {
        _database.SetOverlayRoot(_folder.Path());
    }
    ~AssetOverlay() { _database.SetOverlayRoot({}); }
    AssetOverlay(const AssetOverlay&) = delete;
    AssetOverlay& operator=(const AssetOverlay&) = delete;

    // `address` as code names it ("data/DisplayServiceData"); `json` the whole file. Cached
    // assets are forgotten, so the next load reads the new file.
    void Write(const std::string& address, const std::string& json) {
        _folder.Write(address + ".json", json);
        _database.ClearCache();
    }

    const std::filesystem::path& Folder() const { return _folder.Path(); }

private:
    engine::AssetDatabase& _database;
    TempDirectory _folder;
};

}  // namespace harness
