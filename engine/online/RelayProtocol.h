#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/online/OnlineTypes.h"

// The frames peers and the relay exchange inside ENet packets (docs/SERVICES.md has the layout).
// Every frame starts with a one-byte type; the decoder takes outside input and says why a frame
// is refused instead of throwing.
namespace engine::online::relay {

inline constexpr uint8_t ProtocolVersion = 1;
// Slot 0 is the host; clients get 1 to 254.
inline constexpr uint8_t HostSlot = 0;
inline constexpr uint8_t MaxClientSlot = 254;
// The largest payload of a Data frame the relay accepts by default.
inline constexpr size_t DefaultMaxPayload = 16 * 1024;
inline constexpr size_t MaxPlayerIdLength = 64;
inline constexpr size_t MaxReasonLength = 200;

enum class FrameType : uint8_t {
    Bind = 0x01,        // peer -> relay: version, allocation id, key
    Bound = 0x02,       // relay -> peer: the slot it was given
    Refused = 0x03,     // relay -> peer: reason code and text; the relay disconnects it next
    Data = 0x10,        // both ways: slot (the sender's, to the host; the target's, from the host), payload
    PeerJoined = 0x20,  // relay -> host: slot, verified player id, the client's connection data
    PeerLeft = 0x21,    // relay -> host: slot
};

enum class RefusalReason : uint8_t {
    UnknownAllocation = 1,
    WrongKey = 2,
    Expired = 3,
    MalformedFrame = 4,
    NotBound = 5,
    UnsupportedVersion = 6,
};

// Reasons the relay gives when it disconnects a peer (ENet's disconnect data).
enum class DisconnectReason : uint32_t {
    None = 0,
    HostLeft = 1,
    AllocationFreed = 2,
    Replaced = 3,
    Refused = 4,
    BindTimeout = 5,
    ServerStopping = 6,
};

struct Frame {
    FrameType type = FrameType::Data;
    uint8_t version = ProtocolVersion;
    uint8_t slot = 0;
    AllocationIdBytes allocationId{};
    std::vector<uint8_t> key;
    RefusalReason reason = RefusalReason::MalformedFrame;
    std::string text;  // Refused: the reason in words; PeerJoined: the player id
    std::vector<uint8_t> connectionData;
    std::vector<uint8_t> payload;
};

struct DecodeResult {
    std::optional<Frame> frame;
    std::string error;  // why it was refused, when there is no frame
};

DecodeResult DecodeFrame(const uint8_t* data, size_t size, size_t maxPayload = DefaultMaxPayload);

std::vector<uint8_t> EncodeBind(const AllocationIdBytes& allocationId, const std::vector<uint8_t>& key);
std::vector<uint8_t> EncodeBound(uint8_t slot);
std::vector<uint8_t> EncodeRefused(RefusalReason reason, std::string_view text);
std::vector<uint8_t> EncodeData(uint8_t slot, const uint8_t* payload, size_t size);
std::vector<uint8_t> EncodePeerJoined(uint8_t slot, std::string_view playerId,
                                      const std::vector<uint8_t>& connectionData);
std::vector<uint8_t> EncodePeerLeft(uint8_t slot);
// Any frame back to its bytes (what DecodeFrame read).
std::vector<uint8_t> Encode(const Frame& frame);

}  // namespace engine::online::relay
