#pragma once

#include <memory>

#include "engine/assets/Template.h"
#include "engine/di/IObjectResolver.h"
#include "engine/net/NetworkTemplateInstanceHandler.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
namespace net {
class NetworkObject;
}
}  // namespace engine

namespace game {

class CoroutinesService;

// Makes a client's copies of one network template and injects each through the scope once
// the library has spawned it.
class NetworkPrefabHandler final : public engine::net::INetworkTemplateInstanceHandler {
public:
    NetworkPrefabHandler(std::shared_ptr<engine::di::IObjectResolver> resolver,
                         std::shared_ptr<const engine::Template> networkTemplate);

    engine::net::NetworkObject* Instantiate(engine::net::ClientId ownerClientId,
                                            const engine::Vector3& position,
                                            const engine::Quaternion& rotation) override;
    void Destroy(engine::net::NetworkObject& networkObject) override;

    // Waits, checking once per frame, until the copy is spawned, then injects its hierarchy.
    static engine::Routine Resolve(std::shared_ptr<engine::di::IObjectResolver> resolver,
                                   engine::Ref<engine::GameObject> copy,
                                   engine::Ref<engine::net::NetworkObject> networkObject);

private:
    std::shared_ptr<engine::di::IObjectResolver> _resolver;
    std::shared_ptr<CoroutinesService> _coroutines;
    std::shared_ptr<const engine::Template> _template;
};

}  // namespace game
