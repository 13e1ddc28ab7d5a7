#pragma once

#include "engine/math/Types.h"
#include "engine/net/NetTypes.h"

namespace engine::net {

class NetworkObject;

// Makes and removes a client's copies of one network template, in place of the library's
// plain instantiation (so that the game can build and inject them its own way).
class INetworkTemplateInstanceHandler {
public:
    virtual ~INetworkTemplateInstanceHandler() = default;
    // A new copy for a spawn that arrived; null refuses the spawn (logged).
    virtual NetworkObject* Instantiate(ClientId ownerClientId, const Vector3& position,
                                       const Quaternion& rotation) = 0;
    // The object was despawned here.
    virtual void Destroy(NetworkObject& networkObject) = 0;
};

}  // namespace engine::net
