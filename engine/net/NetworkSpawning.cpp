/*
 * Creates, tracks and removes replicated objects, and carries their variable changes, remote calls
 * and poses between the host and its clients. The host gives each object an id and an entry in
 * _spawned, then sends a spawn message to peers allowed to see it; a client rebuilds the object
 * from that message and enters it under the same id. Later traffic names an object by id,
 * behaviour index and, for variables, variable index, so both sides need their behaviours in the
 * same order. An object's _observers is the host's record of which clients were sent it, and
 * decides who gets updates and whose messages are accepted. An object has to be spawned before
 * changes, calls or poses can flow, and messages for an unknown id are ignored.
 */
#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkSceneManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/scene/GameObject.h"

namespace engine::net {

namespace {

// The name is read only while the object still has a game object; otherwise it shows as '?', so
// log lines can be built for an object that has lost it.
std::string Describe(const NetworkObject& object) {
    return "object " + std::to_string(object.GetNetworkObjectId()) + " ('" +
           (object.HasGameObject() ? object.GetGameObject().GetName() : std::string("?")) + "')";
}

bool Contains(const std::vector<ClientId>& ids, ClientId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Keeps the list ascending and free of duplicates: adding 3 to {2, 5} finds the place of 5 and
// gives {2, 3, 5}, while adding 5 changes nothing. lower_bound relies on that order, so insert
// into these lists only through here.
void InsertSorted(std::vector<ClientId>& ids, ClientId id) {
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) ids.insert(it, id);
}

}  // namespace

// Peers name a template by the hash of its address, so an address must be spelled the same on each
// of them.
uint32_t NetworkManager::TemplateHashOf(const NetworkObject& object) const {
    return HashName(object.templateAddress);
}

// Entries without an asset are passed over, and the first match wins should two addresses share a
// hash. Null means this peer cannot build the object.
std::shared_ptr<const Template> NetworkManager::FindTemplate(uint32_t hash) const {
    for (const auto& entry : networkTemplates)
        if (entry.asset && HashName(entry.address) == hash) return entry.asset;
    return nullptr;
}

// Null both for an unknown id and for an entry whose object no longer exists. The message handlers
// look objects up here rather than keep pointers.
NetworkObject* NetworkManager::GetSpawnedObject(NetworkObjectId id) const {
    const auto it = _spawned.find(id);
    return it == _spawned.end() ? nullptr : it->second.Get();
}

NetworkObject* NetworkManager::GetPlayerObject(ClientId clientId) const {
    const auto it = _playerObjects.find(clientId);
    return it == _playerObjects.end() ? nullptr : it->second.Get();
}

// ---- host side ----

void NetworkManager::SpawnObject(NetworkObject& object, ClientId owner, bool playerObject,
                                 bool destroyWithScene, bool sceneObject, uint32_t sceneHash) {
    // The checks throw before the object is registered or given an id, so a refused spawn leaves
    // the manager's tables as they were.
    if (!_isListening || !_isServer)
        throw InvalidOperationException("Only a running host can spawn network objects");
    if (object._isSpawned) throw InvalidOperationException(Describe(object) + " is already spawned");
    if (owner != ServerClientId && !IsConnected(owner))
        throw InvalidOperationException("Cannot give an object to client " + std::to_string(owner) +
                                        ", which is not connected");
    // Scene objects are matched by their scene hash, so they need no template. Anything else must
    // come from a listed template, or clients would have nothing to copy.
    if (!sceneObject) {
        const uint32_t hash = TemplateHashOf(object);
        if (object.templateAddress.empty() || !FindTemplate(hash))
            throw InvalidOperationException(
                "'" + object.GetGameObject().GetName() + "' is not a copy of a network " +
                "template of the network manager (templateAddress '" + object.templateAddress + "')");
        object._templateHash = hash;
    }
    object._manager.Reset(this);
    object._networkObjectId = _nextObjectId++;
    object._ownerClientId = owner;
    object._isPlayerObject = playerObject;
    object._isSceneObject = sceneObject;
    object._sceneHash = sceneHash;
    // An object placed in a scene belongs to that scene, whatever the caller asked for.
    object._destroyWithScene = destroyWithScene || sceneObject;
    // Observers start empty for the new session of this object, but _hiddenFrom is kept, so a Hide
    // made before the spawn still holds in the peer loop below.
    object._observers.clear();
    object.CollectBehaviours();
    // Registered before the spawn callback runs, so game code in it can already find the object by
    // id or as the player's object.
    _spawned[object._networkObjectId] = Ref<NetworkObject>(object);
    if (playerObject) _playerObjects[owner] = Ref<NetworkObject>(object);
    object._isSpawned = true;
    // Runs before any peer is told. Values the callback gives to variables then travel inside the
    // spawn message, because a change published now finds the observer list empty.
    object.InvokeSpawn();
    if (!object._isSpawned) return;  // despawned by its own spawn callback
    // Without this flag the object lives on the host alone until Show sends it to a client.
    if (!object.spawnWithObservers) return;
    for (auto& peer : _peers)
        if (IsReady(*peer) && !Contains(object._hiddenFrom, peer->clientId)) SendSpawn(*peer, object);
}

// Builds the spawn for one peer, since the variables it may read can differ from those of the next
// peer. Also records the peer as an observer, which opens the way for later changes, calls and
// poses.
void NetworkManager::SendSpawn(Peer& peer, NetworkObject& object) {
    _scratch.Clear();
    // Offsets first: the scratch buffer may move while it grows.
    struct Slot {
        size_t behaviour;
        bool present;
        size_t offset;
        size_t length;
    };
    std::vector<Slot> slots;
    SpawnMessage message;
    message.objectId = object._networkObjectId;
    message.owner = object._ownerClientId;
    message.playerObject = object._isPlayerObject;
    message.sceneObject = object._isSceneObject;
    message.destroyWithScene = object._destroyWithScene;
    // ApplySpawn reads this by the sceneObject flag: a scene hash leads it to an object already in
    // its scene, a template hash to something it must create.
    message.hash = object._isSceneObject ? object._sceneHash : object._templateHash;
    message.position = object.GetTransform().GetPosition();
    message.rotation = object.GetTransform().GetRotation();
    const auto& behaviours = object.Behaviours();
    message.behaviours.resize(behaviours.size());
    for (size_t b = 0; b < behaviours.size(); ++b) {
        // A variable the peer may not read still takes a slot, with present false and no bytes, so
        // that the indices match on the client. If the first writes 4 bytes and the second is
        // unreadable, the slots are offset 0 length 4 and offset 4 length 0.
        for (size_t v = 0; v < behaviours[b]->VariableCount(); ++v) {
            NetworkVariableBase* variable = behaviours[b]->GetVariable(v);
            const bool present = variable->CanClientRead(peer.clientId);
            const size_t offset = _scratch.Length();
            if (present) variable->WriteFull(_scratch);
            slots.push_back({b, present, offset, _scratch.Length() - offset});
        }
    }
    // Spans are taken only now that the buffer has stopped growing. They point into _scratch, so
    // the message must be queued before anything else clears or writes it.
    for (const Slot& slot : slots)
        message.behaviours[slot.behaviour].push_back(
            VariableState{slot.present, _scratch.Data().subspan(slot.offset, slot.length)});
    QueueMessage(peer, MessageKind::Spawn, message);
    InsertSorted(object._observers, peer.clientId);
}

// Brings one peer up to date with what is already spawned. Peers that are observers already are
// skipped, so running it again does not spawn an object twice.
void NetworkManager::SendSpawnsTo(Peer& peer) {
    for (auto& [id, ref] : _spawned) {
        NetworkObject* object = ref.Get();
        if (!object || !object->_isSpawned || !object->spawnWithObservers) continue;
        if (Contains(object->_observers, peer.clientId) || Contains(object->_hiddenFrom, peer.clientId))
            continue;
        SendSpawn(peer, *object);
    }
}

void NetworkManager::DespawnObject(NetworkObject& object, bool destroy) {
    if (!_isServer) throw InvalidOperationException("Only the host can despawn network objects");
    if (!object._isSpawned) return;
    // The id and the observer list are read here, before the reset below, as the message and its
    // receivers depend on them.
    DespawnMessage message{object._networkObjectId, destroy};
    for (ClientId observer : object._observers)
        if (Peer* peer = FindClient(observer)) QueueMessage(*peer, MessageKind::Despawn, message);
    // Clears _isSpawned before the callback and the destruction, so a nested DespawnObject or the
    // later OnObjectDestroyed returns at once and observers are not told twice.
    ForgetObject(object);
    object.InvokeDespawn();
    object.ResetNetworkState();
    if (destroy && object.HasGameObject()) Object::Destroy(&object.GetGameObject());
}

// Needs the object's id still in place to find its entry. The player table is searched by object
// rather than by owner, because ownership can change after the spawn; entries whose object is gone
// are swept out on the way.
void NetworkManager::ForgetObject(NetworkObject& object) {
    _spawned.erase(object._networkObjectId);
    for (auto it = _playerObjects.begin(); it != _playerObjects.end();)
        if (it->second.Get() == &object || !it->second)
            it = _playerObjects.erase(it);
        else
            ++it;
    object._isSpawned = false;
}

// Covers an object destroyed without DespawnObject. The host tells observers to destroy their
// copies; a client only forgets its own, and the host's later despawn for that id then finds
// nothing.
void NetworkManager::OnObjectDestroyed(NetworkObject& object) {
    if (!object._isSpawned) return;
    if (_isServer) {
        DespawnMessage message{object._networkObjectId, true};
        for (ClientId observer : object._observers)
            if (Peer* peer = FindClient(observer)) QueueMessage(*peer, MessageKind::Despawn, message);
    }
    ForgetObject(object);
    object.InvokeDespawn();
    object.ResetNetworkState();
}

void NetworkManager::Show(std::span<NetworkObject* const> objects, ClientId clientId) {
    if (!_isServer) throw InvalidOperationException("Only the host can show network objects");
    Peer* peer = FindClient(clientId);
    for (NetworkObject* object : objects) {
        if (!object) continue;
        // Lifted even if the object is not spawned or the client is not ready, so that a later
        // spawn or SendSpawnsTo includes this client.
        std::erase(object->_hiddenFrom, clientId);
        if (clientId == ServerClientId || !object->_isSpawned || !peer || !IsReady(*peer)) continue;
        if (!Contains(object->_observers, clientId)) SendSpawn(*peer, *object);
    }
}

void NetworkManager::Hide(std::span<NetworkObject* const> objects, ClientId clientId) {
    if (!_isServer) throw InvalidOperationException("Only the host can hide network objects");
    if (clientId == ServerClientId) {
        Log::Warning("[net] The host's own client cannot be hidden from");
        return;
    }
    Peer* peer = FindClient(clientId);
    for (NetworkObject* object : objects) {
        if (!object) continue;
        // Remembered for unspawned objects and absent clients too, since the spawn paths consult
        // this list. Only a client that already has the object needs the despawn below.
        InsertSorted(object->_hiddenFrom, clientId);
        if (!Contains(object->_observers, clientId)) continue;
        std::erase(object->_observers, clientId);
        // The destroy flag concerns the client's copy; the host's object stays spawned and other
        // observers keep theirs.
        if (peer) QueueMessage(*peer, MessageKind::Despawn, DespawnMessage{object->_networkObjectId, true});
    }
}

void NetworkManager::DespawnEverything() {
    // Work goes on with a copied list of refs because despawn callbacks run game code that may
    // destroy other objects; a ref that has become empty is skipped. No despawn messages are sent
    // from here.
    std::vector<Ref<NetworkObject>> objects;
    for (auto& [id, ref] : _spawned) objects.push_back(ref);
    _spawned.clear();
    _playerObjects.clear();
    for (const Ref<NetworkObject>& ref : objects) {
        NetworkObject* object = ref.Get();
        if (!object) continue;
        object->_isSpawned = false;
        object->InvokeDespawn();
        // Read before the reset, so the choice to destroy does not depend on what the reset
        // clears.
        const bool dynamic = !object->_isSceneObject;
        object->ResetNetworkState();
        // Copies the session made go with it; objects placed in scenes stay for the next one.
        if (dynamic && object->HasGameObject() && !object->IsDestroyPending())
            Object::Destroy(&object->GetGameObject());
    }
}

// ---- client side ----

void NetworkManager::ApplySpawn(const SpawnMessage& message) {
    // A repeated id would otherwise create a second copy and replace the first in the table.
    if (GetSpawnedObject(message.objectId)) {
        Log::Warning("[net] Ignored a second spawn of object " + std::to_string(message.objectId));
        return;
    }
    NetworkObject* object = nullptr;
    std::shared_ptr<INetworkTemplateInstanceHandler> handler;
    // Scene objects already exist here and are only bound to the host's id; others are created, by
    // a handler registered for the template hash if there is one, or else by copying the template.
    if (message.sceneObject) {
        object = _sceneManager->FindSceneObject(message.hash);
        if (!object) {
            Log::Warning("[net] Object " + std::to_string(message.objectId) +
                         " is placed in a scene this peer has not loaded; ignored");
            return;
        }
        if (object->_isSpawned) {
            Log::Warning("[net] The scene object for " + std::to_string(message.objectId) +
                         " is already spawned");
            return;
        }
    } else {
        const std::shared_ptr<const Template> source = FindTemplate(message.hash);
        if (!source) {
            Log::Warning("[net] Object " + std::to_string(message.objectId) +
                         " comes from a template that is not in this peer's list; ignored");
            return;
        }
        if (auto it = _handlers.find(message.hash); it != _handlers.end()) handler = it->second;
        try {
            if (handler) {
                object = handler->Instantiate(message.owner, message.position, message.rotation);
            } else {
                GameObject& copy = Instantiate(*source, message.position, message.rotation);
                object = copy.GetComponent<NetworkObject>();
            }
        } catch (...) {
            // A failed creation ends with the log line. Nothing was registered, so later messages
            // for this id are ignored.
            LogCurrentException("[net] Creating object " + std::to_string(message.objectId));
            return;
        }
        if (!object) {
            Log::Warning("[net] No network object was made for object " + std::to_string(message.objectId));
            return;
        }
        // Kept so that ApplyDespawn can find the same handler again.
        object->_templateHash = message.hash;
    }
    object->_manager.Reset(this);
    object->_networkObjectId = message.objectId;
    object->_ownerClientId = message.owner;
    object->_isPlayerObject = message.playerObject;
    object->_isSceneObject = message.sceneObject;
    object->_destroyWithScene = message.destroyWithScene;
    object->_sceneHash = message.sceneObject ? message.hash : 0;
    object->CollectBehaviours();
    const auto& behaviours = object->Behaviours();
    if (behaviours.size() != message.behaviours.size())
        Log::Warning("[net] Object " + std::to_string(message.objectId) + " has " +
                     std::to_string(behaviours.size()) + " network behaviours here and " +
                     std::to_string(message.behaviours.size()) + " on the host");
    // Both sides are bounded: with 3 behaviours here and 2 from the host, the first 2 are filled
    // and the third keeps its local values. The same holds for variables within a behaviour.
    for (size_t b = 0; b < behaviours.size() && b < message.behaviours.size(); ++b) {
        const auto& states = message.behaviours[b];
        for (size_t v = 0; v < states.size() && v < behaviours[b]->VariableCount(); ++v) {
            if (!states[v].present) continue;
            // Each variable gets a reader over just its own bytes, so one that fails to read does
            // not shift the ones after it.
            BufferReader reader(states[v].bytes);
            try {
                behaviours[b]->GetVariable(v)->ReadFull(reader);
            } catch (...) {
                LogCurrentException("[net] Reading a variable of object " + std::to_string(message.objectId));
            }
        }
    }
    // An object made by a handler keeps the pose the handler gave it, and a scene object the pose
    // it has in the scene.
    if (!message.sceneObject && !handler && object->HasGameObject()) {
        // Placed at the pose the host sent.
        object->GetTransform().SetPositionAndRotation(message.position, message.rotation);
    }
    // Entered after the variables are read and before the callback, so spawn code sees the host's
    // values and can look the object up.
    _spawned[message.objectId] = Ref<NetworkObject>(object);
    if (message.playerObject) _playerObjects[message.owner] = Ref<NetworkObject>(object);
    object->_isSpawned = true;
    object->InvokeSpawn();
}

void NetworkManager::ApplyDespawn(const DespawnMessage& message) {
    NetworkObject* object = GetSpawnedObject(message.objectId);
    if (!object) return;  // already gone with its scene
    ForgetObject(*object);
    object->InvokeDespawn();
    // Both values are taken before the reset, as the steps after it still need them.
    const bool sceneObject = object->_isSceneObject;
    const uint32_t hash = object->_templateHash;
    object->ResetNetworkState();
    // Scene objects outlive their despawn, so the host can spawn them again; a despawn without
    // destroy leaves a copy in place as an ordinary local object.
    if (sceneObject || !message.destroy || !object->HasGameObject()) return;
    // The handler that would create such objects also disposes of them, so it can reuse them
    // instead. If it throws, the object is not destroyed here in its place.
    if (auto it = _handlers.find(hash); it != _handlers.end()) {
        try {
            it->second->Destroy(*object);
        } catch (...) {
            LogCurrentException("[net] Destroying object " + std::to_string(message.objectId));
        }
        return;
    }
    Object::Destroy(&object->GetGameObject());
}

// Changes only who owns the object; the player table stays as the spawn left it.
void NetworkManager::ApplyOwnership(const OwnershipMessage& message) {
    if (NetworkObject* object = GetSpawnedObject(message.objectId)) object->_ownerClientId = message.owner;
}

// ---- variables ----

void NetworkManager::PublishVariableChange(NetworkBehaviour& behaviour, NetworkVariableBase& variable) {
    NetworkObject* object = behaviour.GetNetworkObject();
    if (!_isListening || !object || !object->_isSpawned || _shutdownStarted) return;
    _scratch.Clear();
    // The change is written once and the same bytes go to each receiver. They sit in _scratch,
    // which the message refers to.
    variable.WriteLastChange(_scratch);
    VariableChangeMessage message{object->_networkObjectId, behaviour._behaviourIndex, variable._index,
                                  _scratch.Data()};
    // The host filters by read permission for each observer. A client sends to the host alone,
    // which checks the write permission in HandleVariableChange and passes the change on.
    if (_isServer) {
        for (ClientId observer : object->_observers) {
            if (!variable.CanClientRead(observer)) continue;
            if (Peer* peer = FindClient(observer)) QueueMessage(*peer, MessageKind::VariableChange, message);
        }
    } else if (Peer* host = HostPeer()) {
        QueueMessage(*host, MessageKind::VariableChange, message);
    }
}

void NetworkManager::HandleVariableChange(Peer& peer, const VariableChangeMessage& message) {
    NetworkObject* object = GetSpawnedObject(message.objectId);
    if (!object) return;  // despawned meanwhile
    const auto& behaviours = object->Behaviours();
    // The behaviour index is tested first, since the second test uses it to reach the behaviour.
    if (message.behaviour >= behaviours.size() ||
        message.variable >= behaviours[message.behaviour]->VariableCount()) {
        Offend(peer, "a change of a variable " + Describe(*object) + " does not have");
        return;
    }
    NetworkBehaviour& behaviour = *behaviours[message.behaviour];
    NetworkVariableBase& variable = *behaviour.GetVariable(message.variable);
    // Only the host checks the sender: it must see the object and be allowed to write the
    // variable. A client applies what the host sends.
    if (_isServer) {
        if (!Contains(object->_observers, peer.clientId) || !variable.CanClientWrite(peer.clientId)) {
            ++_droppedMessages;
            Log::Warning("[net] Dropped a write of '" + variable.GetName() + "' on " + Describe(*object) +
                         " from client " + std::to_string(peer.clientId) + ", which may not write it");
            return;
        }
    }
    // Taken first: the change notification runs game code, which may disconnect this peer.
    const ClientId sender = peer.clientId;
    BufferReader reader(message.change);
    variable.ReadChange(reader);
    // The notification may have stopped the session or despawned the object, so the id is looked
    // up again before the object is touched.
    if (!_isServer || !_isListening || !GetSpawnedObject(message.objectId)) return;
    // Passed on, as it came, to everyone else who sees the object and may read the variable.
    for (ClientId observer : object->_observers) {
        // The sender already has the value. With observers 1, 2 and 3 and a change from 2, it goes
        // on to 1 and 3, each only if it may read the variable.
        if (observer == sender || !variable.CanClientRead(observer)) continue;
        if (Peer* other = FindClient(observer)) QueueMessage(*other, MessageKind::VariableChange, message);
    }
}

// ---- remote calls ----

bool NetworkManager::SendServerCall(NetworkBehaviour& behaviour, uint32_t callId,
                                    std::span<const uint8_t> payload) {
    NetworkObject* object = behaviour.GetNetworkObject();
    if (!_isListening || !_isClient || !object || !object->_isSpawned) return false;
    // The host's own client has no connection to send through, so the call runs at once with the
    // local id as sender. An unknown call or an exception is logged and the result is still true.
    if (_isServer) {
        BufferReader reader(payload);
        RemoteCallParams params{_localClientId};
        try {
            if (!behaviour.Receive(callId, RemoteCallDirection::ToServer, reader, params))
                Log::Warning("[net] " + Describe(*object) + " has no host call " + std::to_string(callId));
        } catch (...) {
            LogCurrentException("[net] Host call " + std::to_string(callId));
        }
        return true;
    }
    Peer* host = HostPeer();
    // The payload may be at most MessageLimit() - 14 bytes. This applies to calls that travel, not
    // to the direct path above.
    if (!host || payload.size() + 14 > MessageLimit()) return false;
    RemoteCallMessage message{object->_networkObjectId, behaviour._behaviourIndex, callId, payload};
    QueueMessage(*host, MessageKind::ServerCall, message);
    // True means the call was queued, not that the host has run it.
    return true;
}

bool NetworkManager::SendClientCall(NetworkBehaviour& behaviour, uint32_t callId,
                                    std::span<const uint8_t> payload, std::span<const ClientId> targets) {
    NetworkObject* object = behaviour.GetNetworkObject();
    if (!_isListening || !_isServer || !object || !object->_isSpawned) return false;
    if (payload.size() + 14 > MessageLimit()) return false;
    RemoteCallMessage message{object->_networkObjectId, behaviour._behaviourIndex, callId, payload};
    for (ClientId target : targets) {
        // The host's own client is served directly, without a look at the observer list. An
        // exception is caught here so the remaining targets still get the call.
        if (target == _localClientId) {
            BufferReader reader(payload);
            try {
                behaviour.Receive(callId, RemoteCallDirection::ToClients, reader,
                                  RemoteCallParams{_localClientId});
            } catch (...) {
                LogCurrentException("[net] Client call " + std::to_string(callId));
            }
            continue;
        }
        // Targets that are not connected, or do not have the object, are skipped.
        if (!Contains(object->_observers, target)) continue;
        if (Peer* peer = FindClient(target)) QueueMessage(*peer, MessageKind::ClientCall, message);
    }
    // True even if every target was skipped; false comes only from the checks at the top.
    return true;
}

void NetworkManager::HandleRemoteCall(Peer& peer, MessageKind kind, const RemoteCallMessage& message) {
    const RemoteCallDirection direction =
        kind == MessageKind::ServerCall ? RemoteCallDirection::ToServer : RemoteCallDirection::ToClients;
    // Each side accepts a single direction, so a client cannot have the host run a call meant for
    // clients, or the reverse.
    if (_isServer && direction != RemoteCallDirection::ToServer) {
        Offend(peer, "a host-to-client call " + std::to_string(message.callId));
        return;
    }
    if (!_isServer && direction != RemoteCallDirection::ToClients) {
        Offend(peer, "a client-to-host call " + std::to_string(message.callId));
        return;
    }
    NetworkObject* object = GetSpawnedObject(message.objectId);
    if (!object) return;  // despawned meanwhile
    // Dropped and counted rather than held as an offence: the client may have sent the call before
    // it learned that the object was hidden from it.
    if (_isServer && !Contains(object->_observers, peer.clientId)) {
        ++_droppedMessages;
        Log::Warning("[net] Dropped call " + std::to_string(message.callId) + " on " + Describe(*object) +
                     " from client " + std::to_string(peer.clientId) + ", which does not see it");
        return;
    }
    const auto& behaviours = object->Behaviours();
    if (message.behaviour >= behaviours.size()) {
        Offend(peer, "a call to a behaviour " + Describe(*object) + " does not have");
        return;
    }
    BufferReader reader(message.payload);
    // The sender is the connection's client, whatever the payload says.
    const RemoteCallParams params{_isServer ? peer.clientId : ServerClientId};
    // Receive reports false for a call id the behaviour does not know. That counts as an offence,
    // unlike a call to an object that is already gone.
    if (!behaviours[message.behaviour]->Receive(message.callId, direction, reader, params))
        Offend(peer, "an unknown call " + std::to_string(message.callId) + " on " + Describe(*object));
}

// ---- transforms ----

void NetworkManager::SendTransformState(NetworkTransform& transform) {
    NetworkObject* object = transform.GetNetworkObject();
    // Only the side that drives the transform sends its pose; the state is not even taken from the
    // transform otherwise.
    if (!object || !object->_isSpawned || !transform.HasAuthority()) return;
    TransformStateMessage message;
    if (!transform.TakeChangedState(message)) return;
    message.objectId = object->_networkObjectId;
    message.behaviour = transform._behaviourIndex;
    if (_isServer) {
        for (ClientId observer : object->_observers)
            if (Peer* peer = FindClient(observer))
                QueueMessage(*peer, MessageKind::TransformState, message, Channel::Unreliable);
    } else if (Peer* host = HostPeer()) {
        QueueMessage(*host, MessageKind::TransformState, message, Channel::Unreliable);
    }
}

void NetworkManager::HandleTransformState(Peer& peer, const TransformStateMessage& message) {
    NetworkObject* object = GetSpawnedObject(message.objectId);
    if (!object) return;  // unreliable: may come before the spawn or after the despawn
    const auto& behaviours = object->Behaviours();
    // An index out of range and a behaviour of another type both end as null, so one check covers
    // the two.
    auto* transform = message.behaviour < behaviours.size()
                          ? dynamic_cast<NetworkTransform*>(behaviours[message.behaviour])
                          : nullptr;
    if (!transform) {
        Offend(peer, "a pose for a behaviour of " + Describe(*object) + " that is no network transform");
        return;
    }
    if (_isServer) {
        // A client's pose counts only if the transform lets its owner drive it, that client is the
        // owner, and it sees the object. After a change of owner, poses still on their way from
        // the old one end here.
        if (transform->IsServerAuthoritative() || object->_ownerClientId != peer.clientId ||
            !Contains(object->_observers, peer.clientId)) {
            ++_droppedMessages;
            Log::Warning("[net] Dropped a pose of " + Describe(*object) + " from client " +
                         std::to_string(peer.clientId) + ", which does not drive it");
            return;
        }
        transform->ApplyState(message);
        // Relayed to the other observers as received; the sender is left out because it produced
        // the pose.
        for (ClientId observer : object->_observers) {
            if (observer == peer.clientId) continue;
            if (Peer* other = FindClient(observer))
                QueueMessage(*other, MessageKind::TransformState, message, Channel::Unreliable);
        }
        return;
    }
    // A client that drives this transform ignores incoming poses, so an older one from the host
    // does not pull it back.
    if (!transform->HasAuthority()) transform->ApplyState(message);
}

}  // namespace engine::net
