#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/AssetException.h"
#include "engine/assets/Json.h"
#include "engine/core/Fields.h"

namespace engine {

class AssetDatabase;
class Component;
class DataAsset;
class GameObject;
class Object;
class Template;
class TypeRegistry;

namespace assets {

// Bounds applied to outside input before anything is allocated for it.
inline constexpr size_t MaxArrayLength = 100000;
inline constexpr int MaxNestingDepth = 64;

// What an id of a scene or template file names while fields are read.
struct RefTarget {
    bool isObject = false;
    // The object (null while a file is only checked: no object is built then).
    GameObject* object = nullptr;
    // The component, when the id names one.
    Component* component = nullptr;
    // For an object: its components, the transform first.
    std::vector<Component*> components;
    // "object 'Root/Child'" or "SceneLoaderView on 'Root/Child'", for messages.
    std::string description;
};

using RefTable = std::unordered_map<int64_t, RefTarget>;

// Everything a field reader needs besides the JSON: where problems are reported and how
// references are resolved.
struct ReadContext {
    AssetDatabase* database = nullptr;
    TypeRegistry* registry = nullptr;
    // "scenes/Level.json"
    std::string file;
    // "object 'Door' component Hinge", or the data asset's type
    std::string owner;
    // Ids of the scene or template being read; null for data assets (no object refs there).
    const RefTable* refs = nullptr;
    // Asset references carried over by a clone without going through addresses.
    const std::vector<std::shared_ptr<DataAsset>>* heldAssets = nullptr;
    const std::vector<std::shared_ptr<const Template>>* heldTemplates = nullptr;
    std::vector<std::string>* errors = nullptr;
    int depth = 0;

    void FieldError(const std::string& fieldPath, const std::string& message) const;
    size_t ErrorCount() const { return errors ? errors->size() : 0; }
};

// How the writer names objects: ids inside the written hierarchy, and what to do with
// references that leave it.
struct WriteContext {
    enum class Mode { Save, Clone, Dump };
    Mode mode = Mode::Save;
    std::unordered_map<const Object*, int64_t> ids;
    // Clone: references leaving the hierarchy get ids past the internal ones and are resolved
    // to the very same targets when the copy is built.
    int64_t nextExternalId = 1;
    std::unordered_map<const Object*, int64_t> externalIds;
    std::vector<std::pair<int64_t, Object*>> externals;
    std::vector<std::shared_ptr<DataAsset>> heldAssets;
    std::vector<std::shared_ptr<const Template>> heldTemplates;
};

inline std::string FieldPath(const std::string& prefix, const char* name) {
    return prefix.empty() ? std::string(name) : prefix + "." + name;
}

// A type's field checks report as field errors of the record being read, under its path.
class ContextProblems final : public FieldProblems {
public:
    ContextProblems(const ReadContext& ctx, std::string prefix) : _ctx(ctx), _prefix(std::move(prefix)) {}

protected:
    void Report(std::string_view field, const std::string& message) override {
        _ctx.FieldError(FieldPath(_prefix, std::string(field).c_str()), message);
    }

private:
    const ReadContext& _ctx;
    std::string _prefix;
};

// Runs a type's field checks (engine::HasFieldChecks) on an instance filled in code; throws
// AssetException with every problem, each naming `owner` ("AnimatorController 'Door'").
template <HasFieldChecks T>
void CheckFieldsInCode(T& record, const std::string& owner) {
    std::vector<std::string> problems;
    ReadContext ctx;
    ctx.file = "(made in code)";
    ctx.owner = owner;
    ctx.errors = &problems;
    ContextProblems reporter(ctx, "");
    record.OnFieldsRead(reporter);
    if (!problems.empty()) throw AssetException(std::move(problems));
}

const char* JsonTypeName(const Json& value);
std::string DemangledTypeName(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
    if constexpr (HasFields<T>)
        return T::FieldsTypeName();
    else
        return DemangledTypeName(typeid(T));
}

// Loading through the context's database; throw AssetException on failure.
std::shared_ptr<DataAsset> LoadReferencedDataAsset(const ReadContext& ctx, const std::string& address);
std::shared_ptr<const Template> LoadReferencedTemplate(const ReadContext& ctx, const std::string& address);
bool SceneAddressExists(const ReadContext& ctx, const std::string& address);
// Whether the template's root object lists a component passing `test` (instances are made
// from the registry to ask, since only the type names are known before instantiation).
bool TemplateRootHas(const ReadContext& ctx, const Template& source, bool (*test)(const Component&));
// The short description of an outside object for a dump.
std::string DescribeObject(const Object& object);

}  // namespace assets
}  // namespace engine
