#pragma once

#include <string>
#include <vector>

#include "engine/assets/Json.h"

namespace engine {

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

private:
    friend class AssetDatabase;
    std::string _address;
    std::string _name;
    Json _document;
    std::vector<std::string> _rootTypes;
};

}  // namespace engine
