#pragma once

#include <memory>
#include <string>

#include "engine/assets/Template.h"

namespace engine {

// A data asset named by its address; the reader loads it through the AssetDatabase, so
// every reference to one address shares one instance. JSON: "data/Name" or null.
template <class T>
struct AssetRef {
    std::string address;
    std::shared_ptr<T> asset;

    bool IsValid() const { return asset != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* Get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    T& operator*() const { return *asset; }
};

// A template whose root object carries a component T (checked when the field is read).
// JSON: "templates/Name" or null.
template <class T>
struct TemplateRef {
    std::string address;
    std::shared_ptr<const Template> asset;

    bool IsValid() const { return asset != nullptr; }
    explicit operator bool() const { return IsValid(); }
};

// A scene by address, loaded later through AssetDatabase::LoadSceneAsync. The reader checks
// that the file exists. JSON: "scenes/Name" or null.
struct SceneRef {
    std::string address;

    bool IsValid() const { return !address.empty(); }
};

}  // namespace engine
