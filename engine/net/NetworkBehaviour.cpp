#include "engine/net/NetworkBehaviour.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/scene/GameObject.h"

namespace engine::net {

// ---- variables ----

bool NetworkVariableBase::CanClientRead(ClientId clientId) const {
    if (_readPermission == NetworkVariableReadPermission::Everyone) return true;
    const NetworkObject* object = _behaviour ? _behaviour->GetNetworkObject() : nullptr;
    return clientId == ServerClientId || (object && object->OwnerClientId() == clientId);
}

bool NetworkVariableBase::CanClientWrite(ClientId clientId) const {
    if (_writePermission == NetworkVariableWritePermission::Server) return clientId == ServerClientId;
    const NetworkObject* object = _behaviour ? _behaviour->GetNetworkObject() : nullptr;
    return object && object->OwnerClientId() == clientId;
}

bool NetworkVariableBase::CanWrite() const {
    if (!_behaviour || !_behaviour->IsSpawned()) return true;
    NetworkManager* manager = _behaviour->GetNetworkManager();
    return manager && manager->IsListening() && CanClientWrite(manager->LocalClientId());
}

bool NetworkVariableBase::CheckLocalWrite() const {
    if (CanWrite()) return true;
    Log::Error("[net] This peer may not write '" + _name + "' of " +
               (_behaviour ? _behaviour->NetworkTypeName() : std::string("?")) + "; the change is ignored");
    return false;
}

void NetworkVariableBase::PublishChange() {
    if (!_behaviour || !_behaviour->IsSpawned()) return;
    if (NetworkManager* manager = _behaviour->GetNetworkManager())
        manager->PublishVariableChange(*_behaviour, *this);
}

// ---- behaviour ----

NetworkObject* NetworkBehaviour::GetNetworkObject() const {
    if (NetworkObject* object = _networkObject.Get()) return object;
    if (!HasGameObject()) return nullptr;
    return GetGameObject().GetComponentInParent<NetworkObject>();
}

NetworkManager* NetworkBehaviour::GetNetworkManager() const {
    if (NetworkObject* object = GetNetworkObject()) return object->GetNetworkManager();
    return nullptr;
}

bool NetworkBehaviour::IsSpawned() const {
    const NetworkObject* object = GetNetworkObject();
    return object && object->IsSpawned();
}

bool NetworkBehaviour::IsOwner() const {
    const NetworkObject* object = GetNetworkObject();
    return object && object->IsOwner();
}

bool NetworkBehaviour::IsOwnedByServer() const {
    const NetworkObject* object = GetNetworkObject();
    return object && object->IsOwnedByServer();
}

bool NetworkBehaviour::IsServer() const {
    const NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsServer();
}

bool NetworkBehaviour::IsHost() const {
    const NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsHost();
}

bool NetworkBehaviour::IsClient() const {
    const NetworkManager* manager = GetNetworkManager();
    return manager && manager->IsClient();
}

bool NetworkBehaviour::IsLocalPlayer() const {
    const NetworkObject* object = GetNetworkObject();
    return object && object->IsLocalPlayer();
}

ClientId NetworkBehaviour::OwnerClientId() const {
    const NetworkObject* object = GetNetworkObject();
    return object ? object->OwnerClientId() : ServerClientId;
}

NetworkObjectId NetworkBehaviour::NetworkObjectIdOf() const {
    const NetworkObject* object = GetNetworkObject();
    return object ? object->GetNetworkObjectId() : NoNetworkObject;
}

void NetworkBehaviour::SetUp(NetworkObject& owner, uint16_t index) {
    _networkObject.Reset(&owner);
    _behaviourIndex = index;
    if (_setUp) return;
    _setUp = true;
    InitializeVariables();
    RegisterRemoteCalls();
}

void NetworkBehaviour::RegisterVariable(std::string name, NetworkVariableBase& variable) {
    if (_variables.size() >= 0xFFFF)
        throw InvalidOperationException("Too many network variables on " + NetworkTypeName());
    variable._behaviour = this;
    variable._index = static_cast<uint16_t>(_variables.size());
    variable._name = std::move(name);
    _variables.push_back(&variable);
}

void NetworkBehaviour::RegisterRemoteCall(uint32_t callId, RemoteCallDirection direction,
                                          RemoteCallHandler handler) {
    for (RemoteCall& call : _calls)
        if (call.id == callId) {
            call.direction = direction;
            call.handler = std::move(handler);
            return;
        }
    _calls.push_back({callId, direction, std::move(handler)});
}

bool NetworkBehaviour::HasRemoteCall(uint32_t callId) const {
    for (const RemoteCall& call : _calls)
        if (call.id == callId) return true;
    return false;
}

bool NetworkBehaviour::Receive(uint32_t callId, RemoteCallDirection direction, BufferReader& reader,
                               const RemoteCallParams& params) {
    for (const RemoteCall& call : _calls) {
        if (call.id != callId) continue;
        if (call.direction != direction || !call.handler) return false;
        call.handler(reader, params);
        return true;
    }
    return false;
}

void NetworkBehaviour::InvokeSpawn() {
    try {
        OnNetworkSpawn();
    } catch (...) {
        LogCurrentException("[net] " + NetworkTypeName() + ".OnNetworkSpawn");
    }
}

void NetworkBehaviour::InvokeDespawn() {
    try {
        OnNetworkDespawn();
    } catch (...) {
        LogCurrentException("[net] " + NetworkTypeName() + ".OnNetworkDespawn");
    }
}

bool NetworkBehaviour::SendServerCall(uint32_t callId, std::span<const uint8_t> payload) {
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->SendServerCall(*this, callId, payload);
}

bool NetworkBehaviour::SendClientCall(uint32_t callId, std::span<const uint8_t> payload,
                                      std::span<const ClientId> targets) {
    NetworkManager* manager = GetNetworkManager();
    return manager && manager->SendClientCall(*this, callId, payload, targets);
}

}  // namespace engine::net
