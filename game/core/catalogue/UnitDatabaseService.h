#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/assets/AssetRef.h"
#include "engine/di/Lifetime.h"
#include "game/core/catalogue/UnitServiceData.h"
#include "game/core/units/UnitData.h"
#include "game/core/units/UnitId.h"
#include "game/core/units/UnitView.h"
#include "game/core/utils/OrderedMap.h"

namespace game {

// The unit catalogue: unit data by type id, and the templates units are spawned from, by the
// UnitId of their root view or, without one, by its UnitData. Built once; a repeated key is
// reported with its name and the later entry skipped.
class UnitDatabaseService {
public:
    using Inject = engine::di::Inject<UnitServiceData>;

    explicit UnitDatabaseService(std::shared_ptr<UnitServiceData> data);

    bool HasUnitData(std::string_view typeId) const { return _database.Contains(typeId); }
    // Throws engine::KeyNotFoundException for an unknown type id.
    const std::shared_ptr<UnitData>& GetUnitData(std::string_view typeId) const;
    // Null for an unknown type id.
    const UnitData* FindUnitData(std::string_view typeId) const;

    // An empty reference when there is no entry.
    engine::TemplateRef<UnitView> GetPrefab(const UnitData& data) const;
    engine::TemplateRef<UnitView> GetPrefab(const UnitId& id) const;

private:
    template <class Key>
    struct PrefabEntry {
        // Keeps the key's asset, and so its address, alive.
        std::shared_ptr<Key> key;
        engine::TemplateRef<UnitView> prefab;
    };

    void AddPrefab(const engine::TemplateRef<UnitView>& prefab);

    StringMap<std::shared_ptr<UnitData>> _database;
    std::unordered_map<const UnitData*, PrefabEntry<UnitData>> _prefabsByData;
    std::unordered_map<const UnitId*, PrefabEntry<UnitId>> _prefabsByIds;
};

}  // namespace game
