#pragma once

#include <cstdint>
#include <string>

#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/NetTypes.h"

namespace engine::net {

class NetworkBehaviour;

enum class NetworkVariableReadPermission : uint8_t { Everyone = 0, Owner = 1 };
enum class NetworkVariableWritePermission : uint8_t { Server = 0, Owner = 1 };

// A replicated value of a network behaviour. The writing peer sends each change as it is
// made, in the reliable stream of its connection, so a change keeps its place among the
// spawns and remote calls around it; spawns carry the full state.
class NetworkVariableBase {
public:
    NetworkVariableBase(NetworkVariableReadPermission read, NetworkVariableWritePermission write)
        : _readPermission(read), _writePermission(write) {}
    virtual ~NetworkVariableBase() = default;
    NetworkVariableBase(const NetworkVariableBase&) = delete;
    NetworkVariableBase& operator=(const NetworkVariableBase&) = delete;

    NetworkVariableReadPermission ReadPermission() const { return _readPermission; }
    NetworkVariableWritePermission WritePermission() const { return _writePermission; }
    // Changing the rights is for set-up, before the object spawns.
    void SetPermissions(NetworkVariableReadPermission read, NetworkVariableWritePermission write) {
        _readPermission = read;
        _writePermission = write;
    }

    const std::string& GetName() const { return _name; }
    NetworkBehaviour* GetBehaviour() const { return _behaviour; }

    // Read everyone: every peer. Read owner: the owner of the object and the host (client 0).
    bool CanClientRead(ClientId clientId) const;
    // Write server: the host alone. Write owner: only the owner of the object.
    bool CanClientWrite(ClientId clientId) const;
    // Whether this peer may change the value now (anyone may before the object spawns).
    bool CanWrite() const;

    // The whole state, as spawns carry it.
    virtual void WriteFull(BufferWriter& writer) const = 0;
    // Takes a state that came with a spawn; raises no change notification.
    virtual void ReadFull(BufferReader& reader) = 0;
    // The change that was made last, as it travels.
    virtual void WriteLastChange(BufferWriter& writer) const = 0;
    // Applies a change that arrived and raises the change notification. Reads everything
    // first, so a malformed change leaves the value as it was.
    virtual void ReadChange(BufferReader& reader) = 0;

protected:
    // For subclasses, before a local change: false (logged) when this peer may not write.
    bool CheckLocalWrite() const;
    // For subclasses, after a local change: sends WriteLastChange to the peers that should get it.
    void PublishChange();

private:
    friend class NetworkBehaviour;
    friend class NetworkManager;
    NetworkVariableReadPermission _readPermission;
    NetworkVariableWritePermission _writePermission;
    NetworkBehaviour* _behaviour = nullptr;
    uint16_t _index = 0;
    std::string _name;
};

}  // namespace engine::net
