/*
 * Turns network messages into bytes and back. An Encode writes its fields in a fixed order with no
 * tags, and the matching decoder reads them in the same order, so both must change together.
 * Decoders take the body of one message, throw NetworkBufferException when it is malformed, and
 * check list counts against the bytes left before allocating. AppendMessage puts the kind and
 * length in front of an encoded body, which lets several messages follow each other in one batch.
 */
#include "engine/net/MessageCodec.h"

#include <cmath>

namespace engine::net {

namespace {

void WriteSpan(BufferWriter& w, std::span<const uint8_t> bytes) {
    w.WriteValue(static_cast<uint32_t>(bytes.size()));
    w.WriteBytes(bytes);
}

// The length needs no check of its own: ReadBytes refuses one that passes the end. The result
// points into the reader's data; nothing is copied.
std::span<const uint8_t> ReadSpan(BufferReader& r) {
    const uint32_t length = r.ReadValue<uint32_t>();
    return r.ReadBytes(length);
}

LoadSceneMode ReadMode(BufferReader& r) {
    const uint8_t mode = r.ReadByte();
    if (mode > 1) throw NetworkBufferException("unknown scene load mode " + std::to_string(mode));
    return static_cast<LoadSceneMode>(mode);
}

void WriteIds(BufferWriter& w, const std::vector<ClientId>& ids) {
    w.WriteValue(static_cast<uint32_t>(ids.size()));
    for (ClientId id : ids) w.WriteValue(id);
}

std::vector<ClientId> ReadIds(BufferReader& r) {
    const uint32_t count = r.ReadValue<uint32_t>();
    // Multiplied in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass.
    // The check counts 8 bytes for each id and runs before the list is allocated.
    if (static_cast<uint64_t>(count) * 8 > r.Remaining())
        throw NetworkBufferException("a list of " + std::to_string(count) + " client ids passes the end");
    std::vector<ClientId> ids(count);
    for (auto& id : ids) id = r.ReadValue<ClientId>();
    return ids;
}

// Any four bytes make a float, NaN and infinity included, so reading alone does not refuse them.
void RequireFinite(const Vector3& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        throw NetworkBufferException("a position that is not finite");
}

void RequireFinite(const Quaternion& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        throw NetworkBufferException("a rotation that is not finite");
}

}  // namespace

const char* ToString(MessageKind kind) {
    switch (kind) {
        case MessageKind::ConnectionRequest:
            return "ConnectionRequest";
        case MessageKind::ConnectionApproved:
            return "ConnectionApproved";
        case MessageKind::Disconnect:
            return "Disconnect";
        case MessageKind::SceneSync:
            return "SceneSync";
        case MessageKind::SceneSyncLoaded:
            return "SceneSyncLoaded";
        case MessageKind::SceneSyncDone:
            return "SceneSyncDone";
        case MessageKind::SceneLoad:
            return "SceneLoad";
        case MessageKind::SceneLoaded:
            return "SceneLoaded";
        case MessageKind::SceneLoadCompleted:
            return "SceneLoadCompleted";
        case MessageKind::Spawn:
            return "Spawn";
        case MessageKind::Despawn:
            return "Despawn";
        case MessageKind::Ownership:
            return "Ownership";
        case MessageKind::VariableChange:
            return "VariableChange";
        case MessageKind::ServerCall:
            return "ServerCall";
        case MessageKind::ClientCall:
            return "ClientCall";
        case MessageKind::TransformState:
            return "TransformState";
    }
    return "unknown";
}

// A range check, so kinds have to stay numbered without gaps from 1, and a new one at the end has
// to raise LastMessageKind.
bool IsKnownMessageKind(uint8_t kind) { return kind >= 1 && kind <= LastMessageKind; }

void AppendMessage(std::vector<uint8_t>& batch, MessageKind kind, std::span<const uint8_t> body) {
    const auto length = static_cast<uint32_t>(body.size());
    // One byte of kind, then the body's length, header not counted, as four little-endian bytes: a
    // body of 300 bytes gives 2C 01 00 00.
    const uint8_t header[MessageHeaderSize] = {
        static_cast<uint8_t>(kind), static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
        static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    batch.insert(batch.end(), header, header + MessageHeaderSize);
    batch.insert(batch.end(), body.begin(), body.end());
}

uint32_t HashName(std::string_view text) {
    // 32-bit FNV-1a: xor first, then multiply, with the product wrapping at 32 bits. Two different
    // names can share a hash.
    uint32_t hash = 2166136261u;
    for (char c : text) {
        // The cast matters where char is signed: a byte past 0x7F would otherwise extend its sign
        // and give another hash than on platforms with unsigned char.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// ---- encoders ----

void Encode(BufferWriter& w, const ConnectionRequestMessage& m) { WriteSpan(w, m.payload); }
void Encode(BufferWriter& w, const ConnectionApprovedMessage& m) { w.WriteValue(m.clientId); }
// DecodeDisconnect accepts at most MaxNameBytes, so a longer reason would be refused by the
// receiver; the scene names below follow the same rule.
void Encode(BufferWriter& w, const DisconnectMessage& m) { w.WriteString(m.reason); }
// Each write is all or nothing, but the message is not: when a later field passes the limit, the
// earlier ones stay in the writer.
void Encode(BufferWriter& w, const SceneSyncMessage& m) {
    w.WriteValue(m.eventId);
    w.WriteString(m.sceneName);
}
void Encode(BufferWriter& w, const SceneAckMessage& m) { w.WriteValue(m.eventId); }
void Encode(BufferWriter& w, const SceneLoadMessage& m) {
    w.WriteValue(m.eventId);
    w.WriteString(m.sceneName);
    w.WriteByte(static_cast<uint8_t>(m.mode));
}
void Encode(BufferWriter& w, const SceneLoadCompletedMessage& m) {
    w.WriteValue(m.eventId);
    w.WriteString(m.sceneName);
    w.WriteByte(static_cast<uint8_t>(m.mode));
    WriteIds(w, m.completed);
    WriteIds(w, m.timedOut);
}
void Encode(BufferWriter& w, const SpawnMessage& m) {
    w.WriteValue(m.objectId);
    w.WriteValue(m.owner);
    // One bit per flag: a player object that goes with its scene gives 1 + 4 = 5. DecodeSpawn
    // refuses values above 7, so a new flag needs a change there too.
    const uint8_t flags = static_cast<uint8_t>((m.playerObject ? 1 : 0) | (m.sceneObject ? 2 : 0) |
                                               (m.destroyWithScene ? 4 : 0));
    w.WriteByte(flags);
    w.WriteValue(m.hash);
    w.WriteVector3(m.position);
    w.WriteQuaternion(m.rotation);
    w.WriteValue(static_cast<uint16_t>(m.behaviours.size()));
    for (const auto& behaviour : m.behaviours) {
        w.WriteValue(static_cast<uint16_t>(behaviour.size()));
        for (const VariableState& v : behaviour) {
            // An absent variable still takes its presence byte, so the ones after it keep their
            // index. A present one with no bytes takes 5, as its length of 0 is written too.
            w.WriteBool(v.present);
            if (v.present) WriteSpan(w, v.bytes);
        }
    }
}
void Encode(BufferWriter& w, const DespawnMessage& m) {
    w.WriteValue(m.objectId);
    w.WriteBool(m.destroy);
}
void Encode(BufferWriter& w, const OwnershipMessage& m) {
    w.WriteValue(m.objectId);
    w.WriteValue(m.owner);
}
void Encode(BufferWriter& w, const VariableChangeMessage& m) {
    w.WriteValue(m.objectId);
    w.WriteValue(m.behaviour);
    w.WriteValue(m.variable);
    // Last and without a length: the decoder takes the rest of the body as the change, so no field
    // can follow.
    w.WriteBytes(m.change);
}
void Encode(BufferWriter& w, const RemoteCallMessage& m) {
    w.WriteValue(m.objectId);
    w.WriteValue(m.behaviour);
    w.WriteValue(m.callId);
    w.WriteBytes(m.payload);
}
void Encode(BufferWriter& w, const TransformStateMessage& m) {
    w.WriteValue(m.objectId);
    w.WriteValue(m.behaviour);
    w.WriteVector3(m.position);
    w.WriteQuaternion(m.rotation);
    w.WriteVector3(m.scale);
}

// ---- decoders ----

ConnectionRequestMessage DecodeConnectionRequest(BufferReader& r) {
    ConnectionRequestMessage m;
    m.payload = ReadSpan(r);
    // Leftover bytes mean that the two ends disagree on the layout, so they are refused and not
    // ignored. The reader must therefore cover just this message's body.
    r.ExpectEnd();
    return m;
}
ConnectionApprovedMessage DecodeConnectionApproved(BufferReader& r) {
    ConnectionApprovedMessage m;
    m.clientId = r.ReadValue<ClientId>();
    r.ExpectEnd();
    return m;
}
DisconnectMessage DecodeDisconnect(BufferReader& r) {
    DisconnectMessage m;
    m.reason = r.ReadString(MaxNameBytes);
    r.ExpectEnd();
    return m;
}
SceneSyncMessage DecodeSceneSync(BufferReader& r) {
    SceneSyncMessage m;
    m.eventId = r.ReadValue<uint32_t>();
    m.sceneName = r.ReadString(MaxNameBytes);
    r.ExpectEnd();
    return m;
}
SceneAckMessage DecodeSceneAck(BufferReader& r) {
    SceneAckMessage m;
    m.eventId = r.ReadValue<uint32_t>();
    r.ExpectEnd();
    return m;
}
SceneLoadMessage DecodeSceneLoad(BufferReader& r) {
    SceneLoadMessage m;
    m.eventId = r.ReadValue<uint32_t>();
    m.sceneName = r.ReadString(MaxNameBytes);
    m.mode = ReadMode(r);
    r.ExpectEnd();
    return m;
}
SceneLoadCompletedMessage DecodeSceneLoadCompleted(BufferReader& r) {
    SceneLoadCompletedMessage m;
    m.eventId = r.ReadValue<uint32_t>();
    m.sceneName = r.ReadString(MaxNameBytes);
    m.mode = ReadMode(r);
    m.completed = ReadIds(r);
    m.timedOut = ReadIds(r);
    r.ExpectEnd();
    return m;
}
SpawnMessage DecodeSpawn(BufferReader& r) {
    SpawnMessage m;
    m.objectId = r.ReadValue<NetworkObjectId>();
    if (m.objectId == NoNetworkObject) throw NetworkBufferException("a spawn of object id 0");
    m.owner = r.ReadValue<ClientId>();
    const uint8_t flags = r.ReadByte();
    if (flags > 7) throw NetworkBufferException("unknown spawn flags " + std::to_string(flags));
    m.playerObject = (flags & 1) != 0;
    m.sceneObject = (flags & 2) != 0;
    m.destroyWithScene = (flags & 4) != 0;
    m.hash = r.ReadValue<uint32_t>();
    m.position = r.ReadVector3();
    m.rotation = r.ReadQuaternion();
    RequireFinite(m.position);
    RequireFinite(m.rotation);
    const uint16_t behaviours = r.ReadValue<uint16_t>();
    // Each behaviour takes at least its two-byte count.
    if (static_cast<size_t>(behaviours) * 2 > r.Remaining())
        throw NetworkBufferException("a spawn with " + std::to_string(behaviours) +
                                     " behaviours passes the end");
    m.behaviours.resize(behaviours);
    for (auto& behaviour : m.behaviours) {
        const uint16_t variables = r.ReadValue<uint16_t>();
        // A variable takes at least its presence byte, so more variables than bytes left cannot be
        // real; checked before the resize.
        if (variables > r.Remaining())
            throw NetworkBufferException("a behaviour with " + std::to_string(variables) +
                                         " variables passes the end");
        behaviour.resize(variables);
        for (VariableState& v : behaviour) {
            v.present = r.ReadBool();
            if (v.present) v.bytes = ReadSpan(r);
        }
    }
    r.ExpectEnd();
    return m;
}
DespawnMessage DecodeDespawn(BufferReader& r) {
    DespawnMessage m;
    m.objectId = r.ReadValue<NetworkObjectId>();
    m.destroy = r.ReadBool();
    r.ExpectEnd();
    return m;
}
OwnershipMessage DecodeOwnership(BufferReader& r) {
    OwnershipMessage m;
    m.objectId = r.ReadValue<NetworkObjectId>();
    m.owner = r.ReadValue<ClientId>();
    r.ExpectEnd();
    return m;
}
VariableChangeMessage DecodeVariableChange(BufferReader& r) {
    VariableChangeMessage m;
    m.objectId = r.ReadValue<NetworkObjectId>();
    m.behaviour = r.ReadValue<uint16_t>();
    m.variable = r.ReadValue<uint16_t>();
    // Takes all that is left, so there is nothing for ExpectEnd to check. What the bytes mean is
    // not examined here.
    m.change = r.ReadBytes(r.Remaining());
    return m;
}
RemoteCallMessage DecodeRemoteCall(BufferReader& r) {
    RemoteCallMessage m;
    m.objectId = r.ReadValue<NetworkObjectId>();
    m.behaviour = r.ReadValue<uint16_t>();
    m.callId = r.ReadValue<uint32_t>();
    // An empty payload is accepted: a body that ends right after callId gives a span of 0 bytes.
    m.payload = r.ReadBytes(r.Remaining());
    return m;
}
TransformStateMessage DecodeTransformState(BufferReader& r) {
    TransformStateMessage m;
    m.objectId = r.ReadValue<NetworkObjectId>();
    m.behaviour = r.ReadValue<uint16_t>();
    m.position = r.ReadVector3();
    m.rotation = r.ReadQuaternion();
    m.scale = r.ReadVector3();
    // Checked once the three values are read; one bad component refuses the message, so no part of
    // it reaches the caller. Zero and negative scales pass.
    RequireFinite(m.position);
    RequireFinite(m.rotation);
    RequireFinite(m.scale);
    r.ExpectEnd();
    return m;
}

}  // namespace engine::net
