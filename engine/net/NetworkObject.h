#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/net/NetTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::net {

class NetworkBehaviour;
class NetworkManager;

// Makes a scene object exist on every peer under one 64-bit id. The host spawns it (from a
// network template, or as an object placed in a network scene), owns or hands out its
// ownership, and decides which clients see it.
class NetworkObject final : public Component {
public:
    // The address of the network template this object is a copy of ("templates/Name"); set in
    // the template file, empty for objects placed in scenes. Peers find the template by it.
    std::string templateAddress;
    // Spawned on every client unless hidden; false spawns it for nobody until shown.
    bool spawnWithObservers = true;

    ENGINE_FIELDS(NetworkObject, templateAddress, spawnWithObservers)

    NetworkObjectId GetNetworkObjectId() const { return _networkObjectId; }
    ClientId OwnerClientId() const { return _ownerClientId; }
    bool IsSpawned() const { return _isSpawned; }
    bool IsPlayerObject() const { return _isPlayerObject; }
    bool IsSceneObject() const { return _isSceneObject; }
    bool DestroyWithScene() const { return _destroyWithScene; }
    bool IsOwner() const;
    bool IsOwnedByServer() const { return _ownerClientId == ServerClientId; }
    // This peer's own player object.
    bool IsLocalPlayer() const;

    // Host only: spawns it owned by the host / by a client / as that client's player object.
    // Throws InvalidOperationException when this peer is not a listening host or it is spawned.
    void Spawn(bool destroyWithScene = false);
    void SpawnWithOwnership(ClientId ownerClientId, bool destroyWithScene = false);
    void SpawnAsPlayerObject(ClientId ownerClientId, bool destroyWithScene = false);
    // Host only: removes it from every peer; destroys the scene object too when asked.
    void Despawn(bool destroy = true);

    // Host only: spawns it for that client with its current state / removes it there.
    void NetworkShow(ClientId clientId);
    void NetworkHide(ClientId clientId);
    // The same for many objects at once, sent together in the client's reliable stream.
    static void NetworkShow(std::span<NetworkObject* const> objects, ClientId clientId);
    static void NetworkHide(std::span<NetworkObject* const> objects, ClientId clientId);
    // Host: whether the client has it (the host's own client always does).
    bool IsNetworkVisibleTo(ClientId clientId) const;

    NetworkManager* GetNetworkManager() const;
    // The network behaviours of its hierarchy, in hierarchy order (the same on every peer).
    const std::vector<NetworkBehaviour*>& Behaviours();

protected:
    void OnDestroy() override;

private:
    friend class NetworkManager;
    friend class NetworkSceneManager;

    void SpawnInternal(ClientId owner, bool playerObject, bool destroyWithScene);
    void CollectBehaviours();
    void InvokeSpawn();
    void InvokeDespawn();
    void ResetNetworkState();

    NetworkObjectId _networkObjectId = NoNetworkObject;
    ClientId _ownerClientId = ServerClientId;
    bool _isSpawned = false;
    bool _isPlayerObject = false;
    bool _isSceneObject = false;
    bool _destroyWithScene = false;
    uint32_t _sceneHash = 0;
    uint32_t _templateHash = 0;
    bool _behavioursCollected = false;
    std::vector<NetworkBehaviour*> _behaviours;
    // Host: clients that have been sent its spawn, in id order; clients it is hidden from.
    std::vector<ClientId> _observers;
    std::vector<ClientId> _hiddenFrom;
    Ref<NetworkManager> _manager;
};

}  // namespace engine::net
