/*
 * Splits the input into framed messages and puts those of a known kind through decoding and
 * encoding twice. The first pass may refuse a body, but what it accepts must be accepted again
 * from its own encoding and then yield identical bytes. The two encodings are compared with each
 * other and not with the input, so a body that can be spelled in several ways is no failure.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/net/MessageCodec.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace engine::net;

namespace {

// Decodes one body by its kind and encodes the result again; false when it is refused.
bool Recode(uint8_t kind, std::span<const uint8_t> body, BufferWriter& out) {
    BufferReader r(body);
    // The block covers encoding as well as decoding, so a buffer exception thrown while writing
    // also counts as a refusal.
    try {
        switch (static_cast<MessageKind>(kind)) {
            case MessageKind::ConnectionRequest:
                Encode(out, DecodeConnectionRequest(r));
                break;
            case MessageKind::ConnectionApproved:
                Encode(out, DecodeConnectionApproved(r));
                break;
            case MessageKind::Disconnect:
                Encode(out, DecodeDisconnect(r));
                break;
            case MessageKind::SceneSync:
                Encode(out, DecodeSceneSync(r));
                break;
            // These three kinds share one body layout, so a single decoder serves them.
            case MessageKind::SceneSyncLoaded:
            case MessageKind::SceneSyncDone:
            case MessageKind::SceneLoaded:
                Encode(out, DecodeSceneAck(r));
                break;
            case MessageKind::SceneLoad:
                Encode(out, DecodeSceneLoad(r));
                break;
            case MessageKind::SceneLoadCompleted:
                Encode(out, DecodeSceneLoadCompleted(r));
                break;
            case MessageKind::Spawn:
                Encode(out, DecodeSpawn(r));
                break;
            case MessageKind::Despawn:
                Encode(out, DecodeDespawn(r));
                break;
            case MessageKind::Ownership:
                Encode(out, DecodeOwnership(r));
                break;
            case MessageKind::VariableChange:
                Encode(out, DecodeVariableChange(r));
                break;
            case MessageKind::ServerCall:
            case MessageKind::ClientCall:
                Encode(out, DecodeRemoteCall(r));
                break;
            case MessageKind::TransformState:
                Encode(out, DecodeTransformState(r));
                break;
            // A kind without a case is skipped silently, even if it is a known one. A new message
            // kind therefore needs a case here to be tested at all.
            default:
                return false;
        }
    } catch (const NetworkBufferException&) {
        return false;
    }
    // Bytes left over after the decoded fields are allowed, and only reading too far is an error.
    FUZZ_CHECK(r.Position() <= r.Length(), "the reader passed the end of the body");
    return true;
}

}  // namespace

// The input is one packet as a peer could send it: a batch of framed messages.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> packet(data, size);
    size_t seen = 0;
    ForEachMessage(packet, 64 * 1024, [&](const FramedMessage& message) {
        ++seen;
        // Bodies are views into the packet and not copies. An empty body may sit exactly at the
        // packet's end, hence the inclusive upper bound.
        FUZZ_CHECK(message.body.data() >= data && message.body.data() + message.body.size() <= data + size,
                   "a framed body lies outside the packet");
        // Leaves only the callback, so the messages after this one are still visited.
        if (!IsKnownMessageKind(message.kind)) return;
        BufferWriter first(1 << 20);
        if (!Recode(message.kind, message.body, first)) return;
        // What was accepted encodes to a canonical form that is accepted again, unchanged.
        BufferWriter second(1 << 20);
        FUZZ_CHECK(Recode(message.kind, first.Data(), second), "a re-encoded message was refused");
        FUZZ_CHECK(std::vector<uint8_t>(first.Data().begin(), first.Data().end()) ==
                       std::vector<uint8_t>(second.Data().begin(), second.Data().end()),
                   "a message did not survive a second round trip");
    });
    // Each message costs at least its header, and the division rounds down: a packet one byte
    // longer than two headers can hold two messages at most.
    FUZZ_CHECK(seen <= size / MessageHeaderSize, "more messages than the packet can frame");
    return 0;
}
