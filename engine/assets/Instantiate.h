#pragma once

#include <concepts>
#include <string>

#include "engine/assets/AssetException.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldContext.h"
#include "engine/assets/Json.h"
#include "engine/assets/Template.h"
#include "engine/math/Types.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace assets {

struct InstantiateOptions {
    const Vector3* position = nullptr;
    const Quaternion* rotation = nullptr;
    Transform* parent = nullptr;
    // Checked before anything awakes; a failed check destroys the copy and throws.
    bool (*rootCheck)(const GameObject&) = nullptr;
    std::string rootTypeName;
};

GameObject& InstantiateTemplate(const Template& source, const InstantiateOptions& options);
GameObject& CloneObject(const GameObject& original, const InstantiateOptions& options);
Component& CorrespondingComponent(const GameObject& source, const Component& component, GameObject& copy);

template <class T>
T& InstantiateRef(const TemplateRef<T>& ref, const InstantiateOptions& base) {
    if (!ref.asset)
        throw AssetException("Cannot instantiate the empty template reference '" + ref.address + "'");
    InstantiateOptions options = base;
    options.rootCheck = +[](const GameObject& go) { return go.GetComponent<T>() != nullptr; };
    options.rootTypeName = TypeNameOf<T>();
    T* root = InstantiateTemplate(*ref.asset, options).template GetComponent<T>();
    // Its own Awake may have destroyed the copy already.
    if (!root) throw AssetException("The copy of '" + ref.address + "' was destroyed while it started");
    return *root;
}

}  // namespace assets

// A copy of the template, its root a child of `parent` at the template's local pose (or a
// root of the active scene), named "Name(Clone)". Every object exists and every reference
// is set before the first Awake. Throws AssetException when the template no longer builds.
GameObject& Instantiate(const Template& source, Transform* parent = nullptr);
// The same, with the root placed at a world pose.
GameObject& Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// The copy's root component T; throws AssetException if the root lacks one.
template <class T>
T& Instantiate(const TemplateRef<T>& ref, Transform* parent = nullptr) {
    assets::InstantiateOptions options;
    options.parent = parent;
    return assets::InstantiateRef(ref, options);
}
template <class T>
T& Instantiate(const TemplateRef<T>& ref, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    assets::InstantiateOptions options;
    options.position = &position;
    options.rotation = &rotation;
    options.parent = parent;
    return assets::InstantiateRef(ref, options);
}

// A copy of a live object and its hierarchy, made through the field lists: references into
// the original's hierarchy point at the copy's counterparts, references leaving it stay.
// Without a parent the copy is a root of the active scene at the original's world pose; with
// one it keeps the original's local pose under it. Throws AssetException when a component's
// type is not registered.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Copies the component's object and returns the copy's counterpart of the component.
template <class C>
requires std::derived_from<C, Component> C& Instantiate(const C& original, Transform* parent = nullptr) {
    const GameObject& source = original.GetGameObject();
    GameObject& copy = Instantiate(source, parent);
    return static_cast<C&>(assets::CorrespondingComponent(source, original, copy));
}

// The object and its hierarchy as readable JSON, through the same field lists.
std::string DumpObject(const GameObject& object);
// The object in the form a template's root is written in (references leaving it are null).
Json WriteObject(const GameObject& object);

}  // namespace engine
