/*
 * Holds an object's own state and hands each change with wider effects to its scene manager, which
 * runs the lifecycle callbacks. Activity is computed by walking up the parents, so it is never
 * stored and cannot go stale.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

Application& GameObject::GetApplication() const { return _manager->GetApplication(); }

GameObject& GameObject::Create(std::string name, Transform* parent) {
    SceneManager& manager = parent ? parent->GetGameObject().GetManager() : SceneManager::Current();
    return manager.CreateGameObject(std::move(name), parent);
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* go = this; go;
         go = go->_transform->_parent ? &go->_transform->_parent->GetGameObject() : nullptr)
        if (!go->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || IsDestroyed()) return;
    // Taken before the flag changes, because the manager compares it with the new state; under an
    // inactive parent both are false and no callback runs.
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    _manager->OnActiveChanged(*this, was);
}

void GameObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A game object's layer must be in the range 0 to 31, got " + std::to_string(layer));
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    _manager->NoteSpatialChange(GetTransform());
}

Component& GameObject::AddComponent(std::shared_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    // The back pointer must be set before the manager is told, since that call reads it and may
    // run Awake at once.
    component->_gameObject = this;
    _components.push_back(component);
    _manager->OnComponentAttached(*component);
}

}  // namespace engine
