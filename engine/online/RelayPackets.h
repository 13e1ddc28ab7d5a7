#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a relay transport puts inside the payload of a Data frame: a one-byte kind, then the
// body. A transport packet larger than one frame travels as fragments on one reliable channel
// and is put together again on arrival; pings keep a quiet connection alive end to end (the
// relay's own link says nothing about the peer behind it), and a close ends the connection.
namespace engine::online::relay {

enum class PacketKind : uint8_t {
    Packet = 0,        // a whole transport packet (not empty)
    Fragment = 1,      // a part of one, more parts follow (not empty)
    LastFragment = 2,  // its final part (not empty)
    Ping = 3,          // nothing else
    Close = 4,         // nothing else: the sender ends this connection
};

// Reassembles one channel of one connection. Everything fed in is outside input: a fragment
// stream that grows past the packet limit is dropped to its end, and any other form is refused
// with a reason.
class PacketAssembler {
public:
    struct Result {
        enum class Status { Packet, Ping, Close, Pending, Malformed };
        Status status = Status::Pending;
        // Packet: valid until the next Feed or Reset.
        std::span<const uint8_t> packet;
        std::string error;
    };

    explicit PacketAssembler(size_t maxPacket = 1024 * 1024) : _maxPacket(maxPacket) {}

    Result Feed(std::span<const uint8_t> payload);
    void Reset();
    bool IsAssembling() const { return !_buffer.empty() || _discarding; }

private:
    size_t _maxPacket;
    std::vector<uint8_t> _buffer;
    std::vector<uint8_t> _assembled;
    // Past the limit: parts are dropped until the stream's last one.
    bool _discarding = false;
};

// The payloads that carry `packet` in frames of at most `maxFramePayload` bytes each (a header
// byte included): one Packet, or Fragments and a LastFragment. `maxFramePayload` is at least 2.
template <class Sink>
void SplitPacket(std::span<const uint8_t> packet, size_t maxFramePayload, Sink&& sink) {
    const size_t part = maxFramePayload < 2 ? 1 : maxFramePayload - 1;
    if (packet.size() <= part) {
        const uint8_t header = static_cast<uint8_t>(PacketKind::Packet);
        sink(std::span<const uint8_t>(&header, 1), packet);
        return;
    }
    for (size_t offset = 0; offset < packet.size(); offset += part) {
        const size_t size = std::min(part, packet.size() - offset);
        const bool last = offset + size == packet.size();
        const uint8_t header = static_cast<uint8_t>(last ? PacketKind::LastFragment : PacketKind::Fragment);
        sink(std::span<const uint8_t>(&header, 1), packet.subspan(offset, size));
    }
}

}  // namespace engine::online::relay
