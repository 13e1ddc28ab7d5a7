/*
 * Holds the application's key-value store, in memory at first and replaced through SetStore or
 * OpenFileStore.
 */
#include "engine/storage/DeviceStorage.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileKeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"

namespace engine::storage {

DeviceStorage::DeviceStorage(Application&) : _store(std::make_shared<MemoryKeyValueStore>()) {}

DeviceStorage& DeviceStorage::Current() { return Application::Require().Module<DeviceStorage>(); }

void DeviceStorage::SetStore(std::shared_ptr<IKeyValueStore> store) {
    // Null is ignored, so the current store stays in place.
    if (store) _store = std::move(store);
}

void DeviceStorage::OpenFileStore(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The error_code overload reports failure without throwing; it is logged, and the file store
    // is still set up on this directory.
    if (error)
        Log::Error("[Storage] Cannot create the data directory " + directory.string() + ": " +
                   error.message());
    _directory = directory;
    _store = std::make_shared<FileKeyValueStore>(directory / "preferences.json");
}

}  // namespace engine::storage
