/*
 * Keeps one table for component types and one for data asset types, each searchable by name and by
 * C++ type. Both maps of a table lead to an index into its entries, and an entry carries the
 * functions that create, read and write its type. Creation starts from a name, while reading and
 * writing start from the typeid of the instance.
 */
#include "engine/assets/TypeRegistry.h"

#include "engine/assets/AssetException.h"
#include "engine/core/Exceptions.h"

namespace engine {

TypeRegistry::TypeRegistry(Application&) {}

TypeRegistry& TypeRegistry::Current() { return Application::Require().Module<TypeRegistry>(); }

template <class Base>
void TypeRegistry::Add(Table<Base>& table, RegisteredType<Base> entry) {
    // Registering the same type under the same name again changes nothing. A name taken by another
    // type throws before the table is touched.
    if (auto it = table.byName.find(entry.name); it != table.byName.end()) {
        if (table.entries[it->second].type == entry.type) return;
        throw ArgumentException("The type name '" + entry.name + "' is already registered for another type");
    }
    // The index is taken before the push, so the first entry gets 0. The entry is moved last
    // because its name and type are still needed for the maps.
    const size_t index = table.entries.size();
    table.byName.emplace(entry.name, index);
    table.byType.emplace(entry.type, index);
    table.entries.push_back(std::move(entry));
}

template <class Base>
const RegisteredType<Base>* TypeRegistry::Find(const Table<Base>& table, std::string_view name) {
    auto it = table.byName.find(std::string(name));
    // The pointer leads into the table itself, so it should not be kept across a later Add, which
    // may move the entries.
    return it == table.byName.end() ? nullptr : &table.entries[it->second];
}

template <class Base>
const RegisteredType<Base>* TypeRegistry::Find(const Table<Base>& table, const std::type_info& type) {
    auto it = table.byType.find(std::type_index(type));
    return it == table.byType.end() ? nullptr : &table.entries[it->second];
}

// The body of Add is defined in this source file, so callers elsewhere link against these two
// instantiations. A further base type needs its own line here.
template void TypeRegistry::Add<Component>(Table<Component>&, RegisteredType<Component>);
template void TypeRegistry::Add<DataAsset>(Table<DataAsset>&, RegisteredType<DataAsset>);

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    return Find(_components, name);
}
const ComponentType* TypeRegistry::FindComponent(const std::type_info& type) const {
    return Find(_components, type);
}
const DataAssetType* TypeRegistry::FindDataAsset(std::string_view name) const {
    return Find(_dataAssets, name);
}
const DataAssetType* TypeRegistry::FindDataAsset(const std::type_info& type) const {
    return Find(_dataAssets, type);
}

// An unregistered name gives null here, whereas reading or writing an instance of an unregistered
// type throws.
std::shared_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
    const ComponentType* type = FindComponent(name);
    return type ? type->create() : nullptr;
}

std::shared_ptr<DataAsset> TypeRegistry::CreateDataAsset(std::string_view name) const {
    const DataAssetType* type = FindDataAsset(name);
    return type ? type->create() : nullptr;
}

namespace {

// Gathers the problems of the whole read in one list and throws them together, so a file with
// three bad fields can be reported once. By then the read has run, so the instance may already
// hold some of the new values.
template <class Base, class Type>
void ReadWith(const Type* type, Base& instance, const Json& fields, const std::string& file,
              const char* kind) {
    const std::string typeName = assets::DemangledTypeName(typeid(instance));
    if (!type) throw AssetException(file + ": " + kind + " type " + typeName + " is not registered");
    std::vector<std::string> errors;
    assets::ReadContext ctx;
    ctx.file = file;
    ctx.owner = type->name;
    // The context points to a local list and must not outlive this call.
    ctx.errors = &errors;
    type->read(instance, fields, ctx);
    if (!errors.empty()) throw AssetException(std::move(errors));
}

// Unlike reading, writing collects no error list; the one failure raised here is an unregistered
// type.
template <class Base, class Type>
Json WriteWith(const Type* type, const Base& instance, const char* kind) {
    if (!type)
        throw AssetException(std::string(kind) + " type " + assets::DemangledTypeName(typeid(instance)) +
                             " is not registered");
    assets::WriteContext ctx;
    return type->write(instance, ctx);
}

}  // namespace

// The overload picks the table, so a component is looked up among components alone and the same
// name may also exist among the data assets.
void TypeRegistry::ReadFields(Component& instance, const Json& fields, const std::string& file) const {
    ReadWith(FindComponent(typeid(instance)), instance, fields, file, "component");
}

void TypeRegistry::ReadFields(DataAsset& instance, const Json& fields, const std::string& file) const {
    ReadWith(FindDataAsset(typeid(instance)), instance, fields, file, "data asset");
}

Json TypeRegistry::WriteFields(const Component& instance) const {
    return WriteWith(FindComponent(typeid(instance)), instance, "component");
}

Json TypeRegistry::WriteFields(const DataAsset& instance) const {
    return WriteWith(FindDataAsset(typeid(instance)), instance, "data asset");
}

}  // namespace engine
