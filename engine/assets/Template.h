#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Json.h"

namespace engine {

class Template;

namespace assets {
// The templates a file instances, by address, nested instances included: what was checked is
// what gets built, whatever the cache holds by then.
using InstancedTemplates = std::unordered_map<std::string, std::shared_ptr<const Template>>;
}  // namespace assets

// A loaded template file: one object tree, checked when it was loaded (every type known,
// every field readable, every reference resolvable), instantiated any number of times.
class Template {
public:
    const std::string& GetAddress() const { return _address; }
    // The root object's name.
    const std::string& GetName() const { return _name; }
    // The root object as written in the file.
    const Json& Root() const { return _document.at("root"); }
    // Type names of the root object's components, in file order.
    const std::vector<std::string>& RootComponentTypes() const { return _rootTypes; }
    // Every template the file instances (directly or through those).
    const assets::InstancedTemplates& Instanced() const { return _instanced; }

private:
    friend class AssetDatabase;
    std::string _address;
    std::string _name;
    Json _document;
    std::vector<std::string> _rootTypes;
    assets::InstancedTemplates _instanced;
};

}  // namespace engine
