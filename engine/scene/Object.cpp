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

// The manager of the application the object lives in.
SceneManager& ManagerOf(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) return go->GetManager();
    if (auto* component = dynamic_cast<Component*>(&object); component && component->HasGameObject())
        return component->GetGameObject().GetManager();
    return SceneManager::Current();
}

}  // namespace

Object::Object() : _instanceId(g_nextInstanceId.fetch_add(1)) {}

void Object::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    ManagerOf(*object).Destroy(*object, delay);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    ManagerOf(*object).DestroyImmediate(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->GetManager().MoveToPersistentScene(*go);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        component->GetGameObject().GetManager().MoveToPersistentScene(component->GetGameObject());
    }
}

}  // namespace engine
