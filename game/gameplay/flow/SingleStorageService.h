#pragma once

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/storage/SaveUtility.h"
#include "game/gameplay/flow/PersistentData.h"

namespace game {

// Keeps the single-player progress under one key of the device's preference store, as Base64 of
// its JSON text. Answers come at once, so saves land in the order they were asked for.
class SingleStorageService {
public:
    static constexpr const char* Storage = "storage.json";
    // A stored record that cannot be read is moved aside under the first free key of this
    // stem followed by a number ("storage.json.unreadable-1"), before a new game may save.
    static constexpr const char* UnreadableStem = "storage.json.unreadable-";

    engine::Event<const PersistentData&> OnStorageDataLoadedEvent;
    // No record, or one that could not be read.
    engine::Event<> OnStorageEmptyLoadedEvent;
    // A record was stored; for whoever follows the game's progress (the program's report).
    engine::Event<const PersistentData&> OnStorageSavedEvent;

    SingleStorageService();

    void Load();
    void Save(const PersistentData& data);

private:
    engine::storage::IKeyValueStore& Store() const;
    void OnLoadComplete(const engine::storage::LoadResult& result);
    void OnSaveComplete(const engine::storage::SaveResult& result, const PersistentData& data);
    // Copies the stored value, as it is, under a free key, so the new game's first save does
    // not destroy what the player may still recover.
    void KeepUnreadable(const std::string& reason);

    engine::Application& _app;
};

}  // namespace game
