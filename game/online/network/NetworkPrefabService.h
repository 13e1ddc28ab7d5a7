#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/IObjectResolver.h"
#include "engine/di/Lifetime.h"
#include "engine/net/NetworkManager.h"
#include "engine/scene/Ref.h"
#include "game/online/network/NetworkService.h"

namespace game {

// On a client: installs one instance handler per network template, so that spawned copies
// are injected by the scope that owns this service; removed on every client stop, installed
// again on the next start.
class NetworkPrefabService : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<engine::di::IObjectResolver, NetworkService>;

    NetworkPrefabService(std::shared_ptr<engine::di::IObjectResolver> resolver,
                         std::shared_ptr<NetworkService> networkService);
    ~NetworkPrefabService() override;

    void RegisterHandlers();
    void UnregisterHandlers();
    bool IsRegistered() const { return _registered; }
    void Dispose() override;

private:
    void OnClientStarted();
    void OnClientStopped(bool wasHost);

    std::shared_ptr<engine::di::IObjectResolver> _resolver;
    engine::Ref<engine::net::NetworkManager> _networkManager;
    bool _registered = false;
    bool _disposed = false;
    engine::Subscription _clientStarted;
    engine::Subscription _clientStopped;
};

}  // namespace game
