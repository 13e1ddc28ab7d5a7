#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetworkVariableBase.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::net {

class NetworkManager;
class NetworkObject;

// Who a remote call is for: the host (sent by clients, or by the host to itself) or clients
// (sent by the host to a target list).
enum class RemoteCallDirection : uint8_t { ToServer = 0, ToClients = 1 };

// What the receiving side learns besides the payload. On the host the sender is the client
// of the connection the call arrived on, never something the payload says.
struct RemoteCallParams {
    ClientId SenderClientId = ServerClientId;
};

using RemoteCallHandler = std::function<void(BufferReader& reader, const RemoteCallParams& params)>;

// A component of a network object's hierarchy that takes part in replication: it is told when
// its object spawns and despawns here, holds replicated variables and lists, and sends and
// receives its own remote calls, keyed by 32-bit ids.
class NetworkBehaviour : public Component {
public:
    bool IsSpawned() const;
    bool IsOwner() const;
    bool IsOwnedByServer() const;
    bool IsServer() const;
    bool IsHost() const;
    bool IsClient() const;
    bool IsLocalPlayer() const;
    ClientId OwnerClientId() const;
    NetworkObjectId NetworkObjectIdOf() const;
    // The object this behaviour belongs to (on its own object or above); null if none.
    NetworkObject* GetNetworkObject() const;
    NetworkManager* GetNetworkManager() const;

    // The name in the library's diagnostics.
    virtual std::string NetworkTypeName() const { return GetTypeName(); }

    // Sends a call to the host. On the host itself the call runs at once with the host's own
    // client id as sender. False when nothing was sent (not listening, not spawned, too large).
    bool SendServerCall(uint32_t callId, std::span<const uint8_t> payload);
    bool SendServerCall(uint32_t callId, const BufferWriter& payload) {
        return SendServerCall(callId, payload.Data());
    }
    // Sends a call from the host to each listed client that is connected and sees this object
    // (the host's own id runs it here); an empty list reaches nobody. False on a client.
    bool SendClientCall(uint32_t callId, std::span<const uint8_t> payload, std::span<const ClientId> targets);
    bool SendClientCall(uint32_t callId, const BufferWriter& payload, std::span<const ClientId> targets) {
        return SendClientCall(callId, payload.Data(), targets);
    }

    // Set up by the library (on first spawn): the variables and calls this behaviour has.
    size_t VariableCount() const { return _variables.size(); }
    NetworkVariableBase* GetVariable(size_t index) const {
        return index < _variables.size() ? _variables[index] : nullptr;
    }
    bool HasRemoteCall(uint32_t callId) const;

protected:
    // Called when the object has spawned on this peer, after its variables hold the spawn's state.
    virtual void OnNetworkSpawn() {}
    // Called when the object despawns on this peer (also before it is destroyed while spawned).
    virtual void OnNetworkDespawn() {}
    // Registers the replicated variables, in a fixed order (the same on every peer).
    virtual void InitializeVariables() {}
    // Registers the remote calls this behaviour receives.
    virtual void RegisterRemoteCalls() {}

    void RegisterVariable(std::string name, NetworkVariableBase& variable);
    void RegisterRemoteCall(uint32_t callId, RemoteCallDirection direction, RemoteCallHandler handler);

private:
    friend class NetworkObject;
    friend class NetworkManager;
    friend class NetworkVariableBase;

    struct RemoteCall {
        uint32_t id;
        RemoteCallDirection direction;
        RemoteCallHandler handler;
    };

    void SetUp(NetworkObject& owner, uint16_t index);
    void InvokeSpawn();
    void InvokeDespawn();
    // Runs a received call; false when this behaviour has no such call for that direction.
    bool Receive(uint32_t callId, RemoteCallDirection direction, BufferReader& reader,
                 const RemoteCallParams& params);

    Ref<NetworkObject> _networkObject;
    uint16_t _behaviourIndex = 0;
    bool _setUp = false;
    std::vector<NetworkVariableBase*> _variables;
    std::vector<RemoteCall> _calls;
};

}  // namespace engine::net
