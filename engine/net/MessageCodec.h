#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/NetTypes.h"

namespace engine::net {

// Every message the library sends. A packet is a batch of messages, each framed as
// [kind u8][body length u32][body]; docs/NETWORK.md gives each body's fields.
enum class MessageKind : uint8_t {
    ConnectionRequest = 1,
    ConnectionApproved = 2,
    Disconnect = 3,
    SceneSync = 4,
    SceneSyncLoaded = 5,
    SceneSyncDone = 6,
    SceneLoad = 7,
    SceneLoaded = 8,
    SceneLoadCompleted = 9,
    Spawn = 10,
    Despawn = 11,
    Ownership = 12,
    VariableChange = 13,
    ServerCall = 14,
    ClientCall = 15,
    TransformState = 16,
};
inline constexpr uint8_t LastMessageKind = 16;
inline constexpr size_t MessageHeaderSize = 5;

// The kind's name, or "unknown".
const char* ToString(MessageKind kind);
bool IsKnownMessageKind(uint8_t kind);

// Appends one framed message to a batch.
void AppendMessage(std::vector<uint8_t>& batch, MessageKind kind, std::span<const uint8_t> body);

enum class FramingError : uint8_t { None, Truncated, Oversized };

struct FramedMessage {
    uint8_t kind = 0;
    std::span<const uint8_t> body;
};

// Splits a batch into messages, calling `onMessage(const FramedMessage&)` for each well-framed
// one (its kind not yet checked). A frame that passes the end of the packet, or whose length
// is above `maxMessageSize`, stops the walk: the rest of the packet cannot be trusted.
template <class F>
FramingError ForEachMessage(std::span<const uint8_t> batch, size_t maxMessageSize, F&& onMessage) {
    size_t position = 0;
    while (position < batch.size()) {
        if (batch.size() - position < MessageHeaderSize) return FramingError::Truncated;
        const uint8_t kind = batch[position];
        const uint32_t length = static_cast<uint32_t>(batch[position + 1]) |
                                (static_cast<uint32_t>(batch[position + 2]) << 8) |
                                (static_cast<uint32_t>(batch[position + 3]) << 16) |
                                (static_cast<uint32_t>(batch[position + 4]) << 24);
        if (length > maxMessageSize) return FramingError::Oversized;
        if (length > batch.size() - position - MessageHeaderSize) return FramingError::Truncated;
        onMessage(FramedMessage{kind, batch.subspan(position + MessageHeaderSize, length)});
        position += MessageHeaderSize + length;
    }
    return FramingError::None;
}

// ---- message bodies ----
// Decode* read a whole body and throw NetworkBufferException on anything malformed (short,
// trailing bytes, a count larger than the bytes left, an unknown enum value); spans in the
// results point into the decoded body.

struct ConnectionRequestMessage {
    std::span<const uint8_t> payload;
};
struct ConnectionApprovedMessage {
    ClientId clientId = 0;
};
struct DisconnectMessage {
    std::string reason;
};
struct SceneSyncMessage {
    uint32_t eventId = 0;
    // Empty when the host has no network scene: the client keeps its own.
    std::string sceneName;
};
// SceneSyncLoaded and SceneLoaded: the client finished the scene part of that event.
struct SceneAckMessage {
    uint32_t eventId = 0;
};
struct SceneLoadMessage {
    uint32_t eventId = 0;
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
};
struct SceneLoadCompletedMessage {
    uint32_t eventId = 0;
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::vector<ClientId> completed;
    std::vector<ClientId> timedOut;
};
struct VariableState {
    // False when the receiver may not read it: it keeps its initial value.
    bool present = false;
    std::span<const uint8_t> bytes;
};
struct SpawnMessage {
    NetworkObjectId objectId = 0;
    ClientId owner = 0;
    bool playerObject = false;
    bool sceneObject = false;
    bool destroyWithScene = false;
    // The template's hash, or the scene object's.
    uint32_t hash = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Per behaviour, per variable.
    std::vector<std::vector<VariableState>> behaviours;
};
struct DespawnMessage {
    NetworkObjectId objectId = 0;
    bool destroy = true;
};
struct OwnershipMessage {
    NetworkObjectId objectId = 0;
    ClientId owner = 0;
};
struct VariableChangeMessage {
    NetworkObjectId objectId = 0;
    uint16_t behaviour = 0;
    uint16_t variable = 0;
    std::span<const uint8_t> change;
};
// ServerCall and ClientCall.
struct RemoteCallMessage {
    NetworkObjectId objectId = 0;
    uint16_t behaviour = 0;
    uint32_t callId = 0;
    std::span<const uint8_t> payload;
};
struct TransformStateMessage {
    NetworkObjectId objectId = 0;
    uint16_t behaviour = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
};

void Encode(BufferWriter& w, const ConnectionRequestMessage& m);
void Encode(BufferWriter& w, const ConnectionApprovedMessage& m);
void Encode(BufferWriter& w, const DisconnectMessage& m);
void Encode(BufferWriter& w, const SceneSyncMessage& m);
void Encode(BufferWriter& w, const SceneAckMessage& m);
void Encode(BufferWriter& w, const SceneLoadMessage& m);
void Encode(BufferWriter& w, const SceneLoadCompletedMessage& m);
void Encode(BufferWriter& w, const SpawnMessage& m);
void Encode(BufferWriter& w, const DespawnMessage& m);
void Encode(BufferWriter& w, const OwnershipMessage& m);
void Encode(BufferWriter& w, const VariableChangeMessage& m);
void Encode(BufferWriter& w, const RemoteCallMessage& m);
void Encode(BufferWriter& w, const TransformStateMessage& m);

ConnectionRequestMessage DecodeConnectionRequest(BufferReader& r);
ConnectionApprovedMessage DecodeConnectionApproved(BufferReader& r);
DisconnectMessage DecodeDisconnect(BufferReader& r);
SceneSyncMessage DecodeSceneSync(BufferReader& r);
SceneAckMessage DecodeSceneAck(BufferReader& r);
SceneLoadMessage DecodeSceneLoad(BufferReader& r);
SceneLoadCompletedMessage DecodeSceneLoadCompleted(BufferReader& r);
SpawnMessage DecodeSpawn(BufferReader& r);
DespawnMessage DecodeDespawn(BufferReader& r);
OwnershipMessage DecodeOwnership(BufferReader& r);
VariableChangeMessage DecodeVariableChange(BufferReader& r);
RemoteCallMessage DecodeRemoteCall(BufferReader& r);
TransformStateMessage DecodeTransformState(BufferReader& r);

// Longest scene name and disconnect reason a message may carry.
inline constexpr size_t MaxNameBytes = 1024;

// FNV-1a, 32 bits: the ids of templates and scene objects on the wire.
uint32_t HashName(std::string_view text);

}  // namespace engine::net
