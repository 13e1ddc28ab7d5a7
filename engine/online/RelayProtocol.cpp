/*
 * Translates between Frame values and the bytes peers and the relay exchange. DecodeFrame checks
 * the size before it reads a field, fills just the fields the frame's type uses, and returns
 * either a frame or the reason for refusing it. The encoders cut or pad ids, keys and connection
 * data so that the lengths match what the decoder demands, and Encode picks the right one from a
 * frame's type.
 */
#include "engine/online/RelayProtocol.h"

#include <algorithm>

namespace engine::online::relay {

namespace {

// The type byte and the version byte, then the allocation id and the key, both of fixed size.
constexpr size_t kBindSize = 2 + AllocationIdSize + RelayKeySize;

DecodeResult Refuse(std::string error) { return DecodeResult{std::nullopt, std::move(error)}; }

// Holds for zero bytes too, so a refusal without text passes; an empty player id has to be caught
// by its length instead.
bool IsUtf8Text(const uint8_t* data, size_t size) {
    // Printable ASCII only: player ids and reasons are made by the relay from such characters.
    return std::all_of(data, data + size, [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

DecodeResult DecodeFrame(const uint8_t* data, size_t size, size_t maxPayload) {
    if (size == 0 || data == nullptr) return Refuse("empty frame");
    Frame frame;
    // The byte may match no enumerator; it then falls through the switch to the refusal at the
    // end.
    frame.type = static_cast<FrameType>(data[0]);
    switch (frame.type) {
        case FrameType::Bind:
            if (size != kBindSize) return Refuse("a bind frame is " + std::to_string(kBindSize) + " bytes");
            // The version is passed on unjudged: a bind of this size decodes whatever version it
            // names, and comparing it is left to the caller.
            frame.version = data[1];
            std::copy_n(data + 2, AllocationIdSize, frame.allocationId.begin());
            frame.key.assign(data + 2 + AllocationIdSize, data + size);
            return {std::move(frame), {}};
        case FrameType::Bound:
        case FrameType::PeerLeft:
            if (size != 2) return Refuse("this frame is 2 bytes");
            frame.slot = data[1];
            if (frame.slot == 0xFF) return Refuse("slot 255 does not exist");
            return {std::move(frame), {}};
        case FrameType::Refused: {
            if (size < 2) return Refuse("a refusal needs a reason");
            frame.reason = static_cast<RefusalReason>(data[1]);
            // The check for two bytes above keeps this subtraction from wrapping around to a huge
            // size.
            if (size - 2 > MaxReasonLength) return Refuse("a refusal's text is too long");
            if (!IsUtf8Text(data + 2, size - 2)) return Refuse("a refusal's text is not printable");
            frame.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
            return {std::move(frame), {}};
        }
        case FrameType::Data:
            if (size < 2) return Refuse("a data frame needs a slot");
            // An empty payload is accepted. With the default limit of 16384 the largest frame is
            // 16386 bytes, type and slot included.
            if (size - 2 > maxPayload)
                return Refuse("a data frame's payload is larger than " + std::to_string(maxPayload));
            frame.slot = data[1];
            if (frame.slot == 0xFF) return Refuse("slot 255 does not exist");
            frame.payload.assign(data + 2, data + size);
            return {std::move(frame), {}};
        case FrameType::PeerJoined: {
            if (size < 3) return Refuse("a peer-joined frame is too short");
            frame.slot = data[1];
            const size_t idLength = data[2];
            if (frame.slot == HostSlot || frame.slot == 0xFF)
                return Refuse("a peer-joined frame names no client slot");
            if (idLength == 0 || idLength > MaxPlayerIdLength)
                return Refuse("a peer-joined frame's player id length is wrong");
            // The length byte comes from outside, so the whole size must agree with it before the
            // id and the connection data are read. An id of 5 characters needs exactly 8 +
            // ConnectionDataSize bytes.
            if (size != 3 + idLength + ConnectionDataSize)
                return Refuse("a peer-joined frame has the wrong size");
            if (!IsUtf8Text(data + 3, idLength)) return Refuse("a player id is not printable");
            frame.text.assign(reinterpret_cast<const char*>(data + 3), idLength);
            frame.connectionData.assign(data + 3 + idLength, data + size);
            return {std::move(frame), {}};
        }
    }
    return Refuse("unknown frame type " + std::to_string(data[0]));
}

std::vector<uint8_t> EncodeBind(const AllocationIdBytes& allocationId, const std::vector<uint8_t>& key) {
    std::vector<uint8_t> out{static_cast<uint8_t>(FrameType::Bind), ProtocolVersion};
    out.insert(out.end(), allocationId.begin(), allocationId.end());
    // A short key is filled up with zeros and a long one cut, because the decoder takes a bind
    // frame of exactly one size.
    std::vector<uint8_t> fixed(RelayKeySize, 0);
    std::copy_n(key.begin(), std::min(key.size(), RelayKeySize), fixed.begin());
    out.insert(out.end(), fixed.begin(), fixed.end());
    return out;
}

std::vector<uint8_t> EncodeBound(uint8_t slot) { return {static_cast<uint8_t>(FrameType::Bound), slot}; }

std::vector<uint8_t> EncodeRefused(RefusalReason reason, std::string_view text) {
    std::vector<uint8_t> out{static_cast<uint8_t>(FrameType::Refused), static_cast<uint8_t>(reason)};
    // Cut by bytes, not checked for content: text outside printable ASCII encodes here but is
    // refused by DecodeFrame.
    const auto shown = text.substr(0, MaxReasonLength);
    out.insert(out.end(), shown.begin(), shown.end());
    return out;
}

std::vector<uint8_t> EncodeData(uint8_t slot, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size + 2);
    out.push_back(static_cast<uint8_t>(FrameType::Data));
    out.push_back(slot);
    // With a size of 0 the payload pointer is not used, so it may be null, as an empty vector's
    // data can be.
    if (size > 0) out.insert(out.end(), payload, payload + size);
    return out;
}

std::vector<uint8_t> EncodePeerJoined(uint8_t slot, std::string_view playerId,
                                      const std::vector<uint8_t>& connectionData) {
    // The cut at 64 also makes the length fit its single byte. An empty id gives a frame that
    // DecodeFrame refuses.
    const auto id = playerId.substr(0, MaxPlayerIdLength);
    std::vector<uint8_t> out{static_cast<uint8_t>(FrameType::PeerJoined), slot,
                             static_cast<uint8_t>(id.size())};
    out.insert(out.end(), id.begin(), id.end());
    // The decoder works out the frame's size from the id length alone, so the connection data must
    // have its full size even when less was given.
    std::vector<uint8_t> fixed(ConnectionDataSize, 0);
    std::copy_n(connectionData.begin(), std::min(connectionData.size(), ConnectionDataSize), fixed.begin());
    out.insert(out.end(), fixed.begin(), fixed.end());
    return out;
}

std::vector<uint8_t> EncodePeerLeft(uint8_t slot) {
    return {static_cast<uint8_t>(FrameType::PeerLeft), slot};
}

std::vector<uint8_t> Encode(const Frame& frame) {
    switch (frame.type) {
        case FrameType::Bind: {
            auto out = EncodeBind(frame.allocationId, frame.key);
            // EncodeBind writes this build's ProtocolVersion; putting the frame's own back at
            // index 1 keeps a decoded bind unchanged when it is encoded again.
            out[1] = frame.version;
            return out;
        }
        case FrameType::Bound:
            return EncodeBound(frame.slot);
        case FrameType::Refused:
            return EncodeRefused(frame.reason, frame.text);
        case FrameType::Data:
            return EncodeData(frame.slot, frame.payload.data(), frame.payload.size());
        case FrameType::PeerJoined:
            return EncodePeerJoined(frame.slot, frame.text, frame.connectionData);
        case FrameType::PeerLeft:
            return EncodePeerLeft(frame.slot);
    }
    // Reached only when the type holds a value outside the enum.
    return {};
}

}  // namespace engine::online::relay
