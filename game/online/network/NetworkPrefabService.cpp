/*
 * Adds a NetworkPrefabHandler to the network manager for each template in its list and takes them
 * off again. The constructor registers at once and then follows the manager's client start and
 * stop events, with _registered turning repeated calls in either direction into no-ops.
 */
#include "game/online/network/NetworkPrefabService.h"

#include "engine/net/NetworkObject.h"
#include "game/online/network/NetworkPrefabHandler.h"

namespace game {

NetworkPrefabService::NetworkPrefabService(std::shared_ptr<engine::di::IObjectResolver> resolver,
                                           std::shared_ptr<NetworkService> networkService)
    : _resolver(std::move(resolver)), _networkManager(networkService->GetNetworkManager()) {
    if (engine::net::NetworkManager* manager = _networkManager.Get()) {
        _clientStarted = manager->OnClientStartedEvent.Connect(this, &NetworkPrefabService::OnClientStarted);
        _clientStopped = manager->OnClientStoppedEvent.Connect(this, &NetworkPrefabService::OnClientStopped);
    }
    // The client may have started before this service was built, so registration does not wait for
    // the event.
    RegisterHandlers();
}

NetworkPrefabService::~NetworkPrefabService() { Dispose(); }

void NetworkPrefabService::RegisterHandlers() {
    engine::net::NetworkManager* manager = _networkManager.Get();
    // Without a manager the flag stays false, so a later call can still register.
    if (_registered || !manager) return;
    for (const auto& entry : manager->networkTemplates)
        if (entry.asset)
            manager->AddInstanceHandler(*entry.asset,
                                        std::make_shared<NetworkPrefabHandler>(_resolver, entry.asset));
    _registered = true;
}

void NetworkPrefabService::UnregisterHandlers() {
    engine::net::NetworkManager* manager = _networkManager.Get();
    if (!_registered) return;
    if (manager)
        for (const auto& entry : manager->networkTemplates)
            if (entry.asset) manager->RemoveInstanceHandler(*entry.asset);
    _registered = false;
}

void NetworkPrefabService::OnClientStarted() { RegisterHandlers(); }

void NetworkPrefabService::OnClientStopped(bool) { UnregisterHandlers(); }

void NetworkPrefabService::Dispose() {
    if (_disposed) return;
    _disposed = true;
    // The subscriptions end first, so that no client start can install handlers again after the
    // removal below.
    _clientStarted.Reset();
    _clientStopped.Reset();
    UnregisterHandlers();
}

}  // namespace game
