/*
 * Gives a scene object its network identity on one peer and passes requests to spawn, despawn,
 * show or hide it on to that peer's NetworkManager, which as a friend writes the state that the
 * queries here read. Behaviours() gathers and numbers the network behaviours once; InvokeSpawn and
 * InvokeDespawn walk that list without gathering it, so it has to be filled before them.
 */
#include "engine/net/NetworkObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::net {

// Prefers the manager held in _manager; without one it asks the application anew on each call and
// does not keep the answer.
NetworkManager* NetworkObject::GetNetworkManager() const {
    if (NetworkManager* manager = _manager.Get()) return manager;
    if (!HasGameObject()) return nullptr;
    return NetworkManager::Of(GetGameObject().GetManager().GetApplication());
}

// Comparing ids alone would not do: an unspawned object's owner is the host's id 0, which is also
// the initial local id, so it would pass as owned.
bool NetworkObject::IsOwner() const {
    NetworkManager* manager = GetNetworkManager();
    return _isSpawned && manager && manager->IsListening() && manager->LocalClientId() == _ownerClientId;
}

bool NetworkObject::IsLocalPlayer() const { return _isPlayerObject && IsOwner(); }

void NetworkObject::Spawn(bool destroyWithScene) { SpawnInternal(ServerClientId, false, destroyWithScene); }

void NetworkObject::SpawnWithOwnership(ClientId ownerClientId, bool destroyWithScene) {
    SpawnInternal(ownerClientId, false, destroyWithScene);
}

void NetworkObject::SpawnAsPlayerObject(ClientId ownerClientId, bool destroyWithScene) {
    SpawnInternal(ownerClientId, true, destroyWithScene);
}

void NetworkObject::SpawnInternal(ClientId owner, bool playerObject, bool destroyWithScene) {
    NetworkManager* manager = GetNetworkManager();
    if (!manager)
        throw InvalidOperationException("There is no network manager to spawn '" + GetName() + "' with");
    // Not a scene object, hence hash 0; NetworkSceneManager::FinishHostLoad spawns those with
    // their own hash.
    manager->SpawnObject(*this, owner, playerObject, destroyWithScene, false, 0);
}

void NetworkObject::Despawn(bool destroy) {
    NetworkManager* manager = GetNetworkManager();
    if (!manager || !_isSpawned) return;
    manager->DespawnObject(*this, destroy);
}

void NetworkObject::NetworkShow(ClientId clientId) {
    NetworkObject* self = this;
    NetworkShow(std::span<NetworkObject* const>(&self, 1), clientId);
}

void NetworkObject::NetworkHide(ClientId clientId) {
    NetworkObject* self = this;
    NetworkHide(std::span<NetworkObject* const>(&self, 1), clientId);
}

// The first non-null entry that has a manager hands over the whole span: {null, A, B} reaches A's
// manager with all three entries, null included.
void NetworkObject::NetworkShow(std::span<NetworkObject* const> objects, ClientId clientId) {
    for (NetworkObject* object : objects)
        if (object)
            if (NetworkManager* manager = object->GetNetworkManager()) {
                manager->Show(objects, clientId);
                return;
            }
}

void NetworkObject::NetworkHide(std::span<NetworkObject* const> objects, ClientId clientId) {
    for (NetworkObject* object : objects)
        if (object)
            if (NetworkManager* manager = object->GetNetworkManager()) {
                manager->Hide(objects, clientId);
                return;
            }
}

bool NetworkObject::IsNetworkVisibleTo(ClientId clientId) const {
    if (!_isSpawned) return false;
    if (clientId == ServerClientId) return true;
    return std::find(_observers.begin(), _observers.end(), clientId) != _observers.end();
}

const std::vector<NetworkBehaviour*>& NetworkObject::Behaviours() {
    if (!_behavioursCollected) CollectBehaviours();
    return _behaviours;
}

void NetworkObject::CollectBehaviours() {
    if (_behavioursCollected) return;
    // Set before the SetUp calls, so that one asking for Behaviours() gets the list instead of
    // collecting again.
    _behavioursCollected = true;
    _behaviours.clear();
    GetGameObject().GetComponentsInChildren<NetworkBehaviour>(_behaviours, true);
    for (size_t i = 0; i < _behaviours.size(); ++i) _behaviours[i]->SetUp(*this, static_cast<uint16_t>(i));
}

void NetworkObject::InvokeSpawn() {
    // Walks a copy, as a callback may change the list, and checks before each call, so that a
    // behaviour that despawns the object keeps the rest from being told it spawned.
    for (NetworkBehaviour* behaviour : std::vector<NetworkBehaviour*>(_behaviours)) {
        if (!_isSpawned) return;
        behaviour->InvokeSpawn();
    }
}

void NetworkObject::InvokeDespawn() {
    for (NetworkBehaviour* behaviour : std::vector<NetworkBehaviour*>(_behaviours))
        behaviour->InvokeDespawn();
}

// The scene flag, scene hash and collected behaviours are kept; they belong to the object, not to
// one spawn.
void NetworkObject::ResetNetworkState() {
    _isSpawned = false;
    _networkObjectId = NoNetworkObject;
    _ownerClientId = ServerClientId;
    _isPlayerObject = false;
    _observers.clear();
}

void NetworkObject::OnDestroy() {
    if (!_isSpawned) return;
    if (NetworkManager* manager = GetNetworkManager()) manager->OnObjectDestroyed(*this);
}

}  // namespace engine::net
