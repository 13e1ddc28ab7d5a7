#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

class Application;
class SceneManager;

class GameObject final : public Object {
public:
    // A new root object in the active scene, or a child of `parent` (in the parent's scene).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Transform& GetTransform() const { return *_transform; }
    Scene* GetScene() const { return _scene; }
    // The scene manager of the application this object lives in (not necessarily the one
    // being stepped: tests step a host and its clients in turn).
    SceneManager& GetManager() const { return *_manager; }
    // The application this object lives in: engine modules reached on its behalf are this one's.
    Application& GetApplication() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    int32_t GetLayer() const { return _layer; }
    void SetLayer(int32_t layer);
    const std::string& GetTag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_shared<T>(std::forward<A>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    // Adds a component made elsewhere (the asset readers build them by type name).
    Component& AddComponent(std::shared_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }

    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }

    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    }

    // Self first, then children depth-first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : _transform->_children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents<T>(out);
        for (const auto& child : _transform->_children)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go;
             go = go->_transform->_parent ? &go->_transform->_parent->GetGameObject() : nullptr)
            if (T* found = go->GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& GetAllComponents() const { return _components; }
    std::shared_ptr<GameObject> SharedFromThis() {
        return std::static_pointer_cast<GameObject>(shared_from_this());
    }

    // Use Create(); public only for std::make_shared.
    explicit GameObject(std::string name);

private:
    friend class SceneManager;
    friend class Transform;
    void Attach(std::shared_ptr<Component> component);

    std::string _name;
    SceneManager* _manager = nullptr;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    bool _activeSelf = true;
    int32_t _layer = 0;
    std::string _tag = "Untagged";
    std::vector<std::shared_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return GetGameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return GetGameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return GetGameObject().GetComponentInParent<T>();
}

}  // namespace engine
