/*
 * Resolves references for the field readers and words their error messages. The loading functions
 * pass an address on to the context's database, so the reader templates can call them without
 * AssetDatabase's definition. A failed load leaves here as an AssetException, which those readers
 * catch and turn into a field error. Problems are appended to the list the context points at, so
 * one read can report several.
 */
#include "engine/assets/FieldContext.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine::assets {

void ReadContext::FieldError(const std::string& fieldPath, const std::string& message) const {
    // Without a list the problem is dropped and ErrorCount stays 0, so a caller comparing counts
    // sees a failure only when errors is set.
    if (!errors) return;
    errors->push_back(file + ": " + owner + ": field '" + fieldPath + "': " + message);
}

const char* JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Keeps what follows the last "::", so engine::Door becomes Door.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {

AssetDatabase& RequireDatabase(const ReadContext& ctx) {
    if (!ctx.database) throw AssetException("asset references can only be read through an asset database");
    return *ctx.database;
}

}  // namespace

std::shared_ptr<DataAsset> LoadReferencedDataAsset(const ReadContext& ctx, const std::string& address) {
    return RequireDatabase(ctx).LoadDataAssetUntyped(address);
}

std::shared_ptr<const Template> LoadReferencedTemplate(const ReadContext& ctx, const std::string& address) {
    return RequireDatabase(ctx).LoadTemplate(address);
}

bool SceneAddressExists(const ReadContext& ctx, const std::string& address) {
    // A context without a database answers false here instead of throwing as the two loaders do.
    return ctx.database && ctx.database->Exists(address);
}

bool TemplateRootHas(const ReadContext& ctx, const Template& source, bool (*test)(const Component&)) {
    if (!ctx.registry) return false;
    // Each type is instantiated just for one test; the first match ends the search, and a name
    // that yields no instance is skipped.
    for (const std::string& type : source.RootComponentTypes())
        if (auto probe = ctx.registry->CreateComponent(type); probe && test(*probe)) return true;
    return false;
}

std::string DescribeObject(const Object& object) {
    if (auto* go = dynamic_cast<const GameObject*>(&object)) return "object '" + go->GetName() + "'";
    if (auto* c = dynamic_cast<const Component*>(&object))
        return c->GetTypeName() + " on '" + c->GetName() + "'";
    return "an object";
}

}  // namespace engine::assets
