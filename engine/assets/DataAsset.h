#pragma once

#include <string>
#include <utility>

#include "engine/core/Fields.h"

namespace engine {

// A file of tuning values (speeds, prices, references to templates). Subclasses list their
// fields with ENGINE_FIELDS and are registered with the TypeRegistry; the AssetDatabase loads
// each address once and hands out the shared instance.
class DataAsset {
public:
    virtual ~DataAsset() = default;

    // The address it was loaded from (empty for instances made in code).
    const std::string& GetAddress() const { return _address; }
    // The last segment of the address, like a file name.
    const std::string& GetName() const { return _name; }

protected:
    // Names an instance made in code; one read from a file is named after its address.
    void SetName(std::string name) { _name = std::move(name); }

private:
    friend class AssetDatabase;
    std::string _address;
    std::string _name;
};

}  // namespace engine
