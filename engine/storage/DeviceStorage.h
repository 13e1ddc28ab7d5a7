#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Application.h"
#include "engine/storage/IKeyValueStore.h"

namespace engine::storage {

// The device's key-value store of one application. In memory until the program opens the
// file store under its data directory, so tests never touch the disk unless they mean to.
class DeviceStorage {
public:
    explicit DeviceStorage(Application& app);

    static DeviceStorage& Current();

    IKeyValueStore& Store() { return *_store; }
    std::shared_ptr<IKeyValueStore> SharedStore() { return _store; }
    void SetStore(std::shared_ptr<IKeyValueStore> store);
    // Opens (creating the folder when needed) the store file "preferences.json" under `directory`.
    void OpenFileStore(const std::filesystem::path& directory);
    const std::filesystem::path& DataDirectory() const { return _directory; }

private:
    std::shared_ptr<IKeyValueStore> _store;
    std::filesystem::path _directory;
};

}  // namespace engine::storage
