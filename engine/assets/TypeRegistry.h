#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/FieldWriter.h"
#include "engine/assets/Json.h"
#include "engine/core/Application.h"
#include "engine/scene/Component.h"

namespace engine {

// How one registered type is made and how its fields are read and written.
template <class Base>
struct RegisteredType {
    std::string name;
    std::type_index type;
    std::shared_ptr<Base> (*create)();
    void (*read)(Base& instance, const Json& fields, assets::ReadContext& ctx);
    Json (*write)(const Base& instance, assets::WriteContext& ctx);
};

using ComponentType = RegisteredType<Component>;
using DataAssetType = RegisteredType<DataAsset>;

// The component and data-asset types asset files may name, by their field-list name. One
// per application, so that applications in one process register independently.
class TypeRegistry {
public:
    explicit TypeRegistry(Application& app);

    static TypeRegistry& Current();

    template <class T>
    void RegisterComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        static_assert(HasFields<T>, "components list their fields with ENGINE_FIELDS (possibly none)");
        static_assert(
            HasOwnFields<T>,
            "this component has no field list of its own (it inherits its base's): add "
            "ENGINE_FIELDS(ThisClass, ...) or ENGINE_FIELDS_DERIVED(ThisClass, Base, ...) to its class body");
        static_assert(std::is_default_constructible_v<T>, "registered components are default-constructible");
        Add(_components, ComponentType{T::FieldsTypeName(), std::type_index(typeid(T)), &Create<Component, T>,
                                       &ReadInto<Component, T>, &WriteFrom<Component, T>});
    }

    template <class T>
    void RegisterDataAsset() {
        static_assert(std::is_base_of_v<DataAsset, T>, "data assets derive from engine::DataAsset");
        static_assert(HasFields<T>, "data assets list their fields with ENGINE_FIELDS");
        static_assert(
            HasOwnFields<T>,
            "this data asset has no field list of its own (it inherits its base's): add "
            "ENGINE_FIELDS(ThisClass, ...) or ENGINE_FIELDS_DERIVED(ThisClass, Base, ...) to its class body");
        static_assert(std::is_default_constructible_v<T>, "registered data assets are default-constructible");
        Add(_dataAssets, DataAssetType{T::FieldsTypeName(), std::type_index(typeid(T)), &Create<DataAsset, T>,
                                       &ReadInto<DataAsset, T>, &WriteFrom<DataAsset, T>});
    }

    // Null when not registered.
    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* FindComponent(const std::type_info& type) const;
    const DataAssetType* FindDataAsset(std::string_view name) const;
    const DataAssetType* FindDataAsset(const std::type_info& type) const;

    // Null when the name is not registered.
    std::shared_ptr<Component> CreateComponent(std::string_view name) const;
    std::shared_ptr<DataAsset> CreateDataAsset(std::string_view name) const;

    // Reads `fields` (a JSON object) into a registered instance; throws AssetException listing
    // every problem. Object references are not allowed here (there is no scene to resolve them).
    void ReadFields(Component& instance, const Json& fields, const std::string& file = "fields") const;
    void ReadFields(DataAsset& instance, const Json& fields, const std::string& file = "fields") const;
    // The instance's fields as the reader accepts them; throws AssetException for an
    // unregistered type.
    Json WriteFields(const Component& instance) const;
    Json WriteFields(const DataAsset& instance) const;

private:
    template <class Base, class T>
    static std::shared_ptr<Base> Create() {
        return std::make_shared<T>();
    }
    template <class Base, class T>
    static void ReadInto(Base& instance, const Json& fields, assets::ReadContext& ctx) {
        T& typed = static_cast<T&>(instance);
        assets::ReadRecord(fields, typed, ctx, "");
    }
    template <class Base, class T>
    static Json WriteFrom(const Base& instance, assets::WriteContext& ctx) {
        return assets::WriteRecord(static_cast<const T&>(instance), ctx);
    }

    template <class Base>
    struct Table {
        std::vector<RegisteredType<Base>> entries;
        std::unordered_map<std::string, size_t> byName;
        std::unordered_map<std::type_index, size_t> byType;
    };

    template <class Base>
    static void Add(Table<Base>& table, RegisteredType<Base> entry);
    template <class Base>
    static const RegisteredType<Base>* Find(const Table<Base>& table, std::string_view name);
    template <class Base>
    static const RegisteredType<Base>* Find(const Table<Base>& table, const std::type_info& type);

    Table<Component> _components;
    Table<DataAsset> _dataAssets;
};

}  // namespace engine
