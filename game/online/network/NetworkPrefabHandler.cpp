/*
 * Creates and destroys the local copies of one networked template. Instantiate returns the new
 * object at once and starts a routine that waits for it to spawn and then injects its
 * dependencies, so code on the copy cannot count on them before that.
 */
#include "game/online/network/NetworkPrefabHandler.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkObject.h"
#include "engine/scene/GameObject.h"
#include "game/core/services/CoroutinesService.h"

namespace game {

// The coroutine service is resolved through the member, as the parameter has been moved from; this
// relies on _resolver being declared before _coroutines.
NetworkPrefabHandler::NetworkPrefabHandler(std::shared_ptr<engine::di::IObjectResolver> resolver,
                                           std::shared_ptr<const engine::Template> networkTemplate)
    : _resolver(std::move(resolver)),
      _coroutines(_resolver->Resolve<CoroutinesService>()),
      _template(std::move(networkTemplate)) {}

engine::net::NetworkObject* NetworkPrefabHandler::Instantiate(engine::net::ClientId,
                                                              const engine::Vector3& position,
                                                              const engine::Quaternion& rotation) {
    engine::GameObject& copy = engine::Instantiate(*_template, position, rotation);
    auto* networkObject = copy.GetComponent<engine::net::NetworkObject>();
    // Without a network object there is nothing to hand back, so the copy is destroyed rather than
    // left in the scene, and the caller gets null.
    if (!networkObject) {
        engine::Log::Error("[NetworkPrefabHandler] The template '" + _template->GetAddress() +
                           "' has no network object on its root");
        engine::Object::Destroy(&copy);
        return nullptr;
    }
    // Passes refs instead of raw pointers because the copy may be destroyed while the routine
    // waits, and shares the resolver so that it lives as long as the routine.
    _coroutines->StartCoroutine(Resolve(_resolver, engine::Ref<engine::GameObject>(copy),
                                        engine::Ref<engine::net::NetworkObject>(networkObject)));
    return networkObject;
}

// Removes the whole game object, not just the network component, and does nothing if there is
// none.
void NetworkPrefabHandler::Destroy(engine::net::NetworkObject& networkObject) {
    if (networkObject.HasGameObject()) engine::Object::Destroy(&networkObject.GetGameObject());
}

engine::Routine NetworkPrefabHandler::Resolve(std::shared_ptr<engine::di::IObjectResolver> resolver,
                                              engine::Ref<engine::GameObject> copy,
                                              engine::Ref<engine::net::NetworkObject> networkObject) {
    while (networkObject && !networkObject->IsSpawned()) co_await engine::NextFrame();
    // The wait also ends when the network object is gone, so both refs are checked again: a copy
    // destroyed before it spawned is not injected.
    engine::GameObject* object = copy.Get();
    if (!object || !networkObject) co_return;
    resolver->InjectGameObject(*object);
}

}  // namespace game
