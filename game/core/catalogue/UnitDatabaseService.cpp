/*
 * Builds three indexes in the constructor and only reads them afterwards: unit data by type id,
 * and spawn templates by unit id or by unit data. A template is filed by reading the JSON of its
 * root object, without spawning it. Bad entries are logged and skipped one by one, so the rest of
 * the catalogue stays usable.
 */
#include "game/core/catalogue/UnitDatabaseService.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace game {

namespace {

constexpr const char* kTag = "[UnitDatabaseService] ";

// The asset a field of the template's root UnitView names, or null when it names none. The
// template was checked when it loaded, so a failure here means the asset changed since.
template <class T>
std::shared_ptr<T> LoadField(const engine::Json& fields, const char* name) {
    auto it = fields.find(name);
    // A missing field, a value that is not a string and an empty string all count as naming no
    // asset; only a real address goes on to the loader, which may throw.
    if (it == fields.end() || !it->is_string() || it->get<std::string>().empty()) return nullptr;
    return engine::AssetDatabase::Current().LoadDataAsset<T>(it->get<std::string>());
}

}  // namespace

// The catalogue asset itself is not stored. The shared pointers and template references copied
// from it are what the indexes hold.
UnitDatabaseService::UnitDatabaseService(std::shared_ptr<UnitServiceData> data) {
    for (const auto& item : data->Items()) {
        if (!item) {
            engine::Log::Error(std::string(kTag) + "An empty unit data entry in '" + data->GetAddress() +
                               "' is skipped");
            continue;
        }
        if (!_database.TryAdd(item->TypeId(), item.asset))
            engine::Log::Error(std::string(kTag) + "The type id '" + item->TypeId() + "' of '" +
                               item.address + "' is already taken; the entry is skipped");
    }
    for (const auto& prefab : data->Prefabs()) AddPrefab(prefab);
}

void UnitDatabaseService::AddPrefab(const engine::TemplateRef<UnitView>& prefab) {
    if (!prefab) {
        engine::Log::Error(std::string(kTag) + "An empty template entry is skipped");
        return;
    }
    const engine::Json& root = prefab.asset->Root();
    const engine::Json* fields = nullptr;
    // Takes the first UnitView component and ignores later ones. If there is none, fields stays
    // null, nothing is loaded, and the template ends in the report about missing unit data below.
    if (auto components = root.find("components"); components != root.end() && components->is_array())
        for (const engine::Json& component : *components)
            if (component.is_object() && component.value("type", std::string()) == "UnitView") {
                // Static because fields keeps pointing at it after the loop; a local object would
                // be destroyed by then. It stands in for a UnitView that has no fields object.
                static const engine::Json none = engine::Json::object();
                auto found = component.find("fields");
                fields = found != component.end() && found->is_object() ? &*found : &none;
                break;
            }
    std::shared_ptr<UnitId> id;
    std::shared_ptr<UnitData> unitData;
    // A failed load of either asset drops this template alone; the constructor goes on with the
    // next one.
    try {
        if (fields) {
            id = LoadField<UnitId>(*fields, "id");
            unitData = LoadField<UnitData>(*fields, "data");
        }
    } catch (const engine::Exception&) {
        engine::LogCurrentException(std::string(kTag) + "Reading the unit of template '" + prefab.address +
                                    "'");
        return;
    }
    // The id takes precedence. A template with both an id and unit data is filed under the id
    // only, so the lookup by unit data does not find it, and this holds even when the id turns out
    // to be taken.
    if (id) {
        if (!_prefabsByIds.try_emplace(id.get(), PrefabEntry<UnitId>{id, prefab}).second)
            engine::Log::Error(std::string(kTag) + "The unit id '" + id->Id() + "' of template '" +
                               prefab.address + "' is already taken; the entry is skipped");
        return;
    }
    if (!unitData) {
        engine::Log::Error(std::string(kTag) + "The template '" + prefab.address +
                           "' has a unit view without unit data; the entry is skipped");
        return;
    }
    // The map key is a raw pointer, so the entry also stores the shared pointer; otherwise the
    // asset could be freed when this local goes out of scope and leave the key dangling.
    if (!_prefabsByData.try_emplace(unitData.get(), PrefabEntry<UnitData>{unitData, prefab}).second)
        engine::Log::Error(std::string(kTag) + "The unit data '" + unitData->GetAddress() +
                           "' of template '" + prefab.address +
                           "' already has a template; the entry is skipped");
}

// The reference points at the pointer stored in the index, which stays put because nothing is
// added or removed after construction. Use FindUnitData where an unknown id is an expected case.
const std::shared_ptr<UnitData>& UnitDatabaseService::GetUnitData(std::string_view typeId) const {
    if (const auto* found = _database.Find(typeId)) return *found;
    throw engine::KeyNotFoundException("The unit type id '" + std::string(typeId) +
                                       "' is not in the catalogue");
}

const UnitData* UnitDatabaseService::FindUnitData(std::string_view typeId) const {
    const auto* found = _database.Find(typeId);
    return found ? found->get() : nullptr;
}

// Finds the template by the identity of the object passed in: another UnitData with equal contents
// gives an empty reference.
engine::TemplateRef<UnitView> UnitDatabaseService::GetPrefab(const UnitData& data) const {
    auto it = _prefabsByData.find(&data);
    return it == _prefabsByData.end() ? engine::TemplateRef<UnitView>{} : it->second.prefab;
}

engine::TemplateRef<UnitView> UnitDatabaseService::GetPrefab(const UnitId& id) const {
    auto it = _prefabsByIds.find(&id);
    return it == _prefabsByIds.end() ? engine::TemplateRef<UnitView>{} : it->second.prefab;
}

}  // namespace game
