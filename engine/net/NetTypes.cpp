#include "engine/net/NetTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkAnimator.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkTransform.h"

namespace engine::net {

void RegisterNetTypes(TypeRegistry& registry) {
    registry.RegisterComponent<NetworkManager>();
    registry.RegisterComponent<EnetTransport>();
    registry.RegisterComponent<NetworkObject>();
    registry.RegisterComponent<NetworkTransform>();
    registry.RegisterComponent<NetworkAnimator>();
}

}  // namespace engine::net
