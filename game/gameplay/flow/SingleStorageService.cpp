/*
 * Loads and saves the progress record in the device's key-value store and reports the outcome
 * through events. A load ends in one of two answers, a record that was read or an empty one, and
 * both are raised before Load returns. A record that cannot be decoded or parsed is first copied
 * aside by KeepUnreadable and then answered as empty, so listeners need no error path of their
 * own.
 */
#include "game/gameplay/flow/SingleStorageService.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/storage/DeviceStorage.h"
#include "game/gameplay/flow/PersistentDataJson.h"

namespace game {

namespace {

constexpr const char* SaveFailedPrefix = "[Storage] Error in storage service: ";
// More kept records than this and the last one is replaced.
constexpr int MaxUnreadableKept = 1000;

}  // namespace

SingleStorageService::SingleStorageService() : _app(engine::Application::Require()) {}

// Looked up from the application at each use rather than kept as a member.
engine::storage::IKeyValueStore& SingleStorageService::Store() const {
    return _app.Module<engine::storage::DeviceStorage>().Store();
}

void SingleStorageService::Load() { OnLoadComplete(engine::storage::SaveUtility(Store()).Load(Storage)); }

void SingleStorageService::OnLoadComplete(const engine::storage::LoadResult& result) {
    if (result.success && !result.found) {
        OnStorageEmptyLoadedEvent.Raise();
        return;
    }
    // Here the store's value could not be decoded at all; further down, the decoded text may still
    // be refused as a record. Both cases end the same way.
    if (!result.success) {
        KeepUnreadable(result.message);
        OnStorageEmptyLoadedEvent.Raise();
        return;
    }
    PersistentData data;
    try {
        data = PersistentDataJson::Read(result.json);
    } catch (const engine::FormatException& e) {
        KeepUnreadable(e.what());
        OnStorageEmptyLoadedEvent.Raise();
        return;
    }
    // Raised outside the try block, so a FormatException from a listener is not mistaken for an
    // unreadable record.
    OnStorageDataLoadedEvent.Raise(data);
}

void SingleStorageService::KeepUnreadable(const std::string& reason) {
    engine::storage::IKeyValueStore& store = Store();
    std::string key;
    // Takes the first free number: with 1 and 2 in use, the copy goes under 3. If all are in use,
    // key is left at the last one.
    for (int n = 1; n <= MaxUnreadableKept; ++n) {
        key = UnreadableStem + std::to_string(n);
        if (!store.HasKey(key)) break;
    }
    // The stored value need not be a string, so it is copied in its own type and not converted.
    // The original stays in place until the next save overwrites it.
    switch (store.GetValueType(Storage)) {
        case engine::storage::ValueType::String:
            store.SetString(key, store.GetString(Storage));
            break;
        case engine::storage::ValueType::Int:
            store.SetInt(key, store.GetInt(Storage));
            break;
        case engine::storage::ValueType::Float:
            store.SetFloat(key, store.GetFloat(Storage));
            break;
        case engine::storage::ValueType::None:
            break;
    }
    // Should this fail, the copy stays pending and is persisted with the next save, which is
    // the first write that could replace the original.
    store.Save();
    engine::Log::Error(std::string("[Storage] The saved game cannot be read (") + reason +
                       "); it is kept under '" + key + "' and a new game starts");
}

void SingleStorageService::Save(const PersistentData& data) {
    OnSaveComplete(engine::storage::SaveUtility(Store()).Save(Storage, PersistentDataJson::Write(data)),
                   data);
}

void SingleStorageService::OnSaveComplete(const engine::storage::SaveResult& result,
                                          const PersistentData& data) {
    // A failed save is logged and raises no event, so OnStorageSavedEvent stands for records that
    // were really stored.
    if (!result.success) {
        engine::Log::Error(SaveFailedPrefix + result.message);
        return;
    }
    OnStorageSavedEvent.Raise(data);
}

}  // namespace game
