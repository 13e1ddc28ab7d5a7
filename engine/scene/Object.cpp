#include "engine/scene/Object.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
// Instance ids only name objects in logs and dumps; sharing the counter between
// applications changes no behaviour.
std::atomic<uint64_t> g_nextInstanceId{1};
}  // namespace

Object::Object() : _instanceId(g_nextInstanceId.fetch_add(1)) {}

void Object::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    SceneManager::Current().Destroy(*object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    SceneManager::Current().DestroyImmediate(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        SceneManager::Current().MoveToPersistentScene(*go);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        SceneManager::Current().MoveToPersistentScene(component->GetGameObject());
    }
}

}  // namespace engine
