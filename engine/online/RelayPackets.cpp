/*
 * Turns the payloads of one channel back into whole transport packets. The first byte of a payload
 * picks its kind; fragment bodies pile up in a buffer until the last one completes the packet. The
 * buffer and the discard flag carry over between calls of Feed, so payloads must be fed in the
 * order they were sent.
 */
#include "engine/online/RelayPackets.h"

namespace engine::online::relay {

namespace {

using Status = PacketAssembler::Result::Status;

PacketAssembler::Result Malformed(std::string error) {
    PacketAssembler::Result result;
    result.status = Status::Malformed;
    result.error = std::move(error);
    return result;
}

}  // namespace

void PacketAssembler::Reset() {
    _buffer.clear();
    _discarding = false;
}

PacketAssembler::Result PacketAssembler::Feed(std::span<const uint8_t> payload) {
    if (payload.empty()) return Malformed("an empty relay packet");
    const std::span<const uint8_t> body = payload.subspan(1);
    Result result;
    switch (static_cast<PacketKind>(payload[0])) {
        case PacketKind::Packet:
            if (IsAssembling()) {
                // Both are lost: the half-built packet is cleared and the whole one is refused
                // with it.
                Reset();
                return Malformed("a whole packet inside a fragmented one");
            }
            if (body.empty()) return Malformed("an empty packet");
            if (body.size() > _maxPacket) return Malformed("a packet larger than the limit");
            result.status = Status::Packet;
            result.packet = body;
            return result;
        case PacketKind::Fragment:
        case PacketKind::LastFragment: {
            const bool last = static_cast<PacketKind>(payload[0]) == PacketKind::LastFragment;
            if (body.empty()) {
                Reset();
                return Malformed("an empty fragment");
            }
            if (_discarding) {
                if (last) _discarding = false;
                return result;
            }
            // The buffer never grows past the limit, so the subtraction cannot wrap. With a limit
            // of 1024 and 1000 bytes held, a body of 24 fits and one of 25 is refused.
            if (body.size() > _maxPacket - _buffer.size()) {
                _buffer.clear();
                // When the part that overflows is itself the last one, nothing of this stream is
                // left to skip.
                _discarding = !last;
                return Malformed("a fragmented packet larger than the limit");
            }
            if (last && _buffer.empty()) return Malformed("a last fragment with no first");
            _buffer.insert(_buffer.end(), body.begin(), body.end());
            if (!last) return result;
            // Handed out until the next feed, which clears it first.
            _assembled.swap(_buffer);
            // After the swap this holds the bytes of the packet before; left there, they would
            // lead the next one and keep IsAssembling true.
            _buffer.clear();
            result.status = Status::Packet;
            result.packet = _assembled;
            return result;
        }
        case PacketKind::Ping:
        case PacketKind::Close:
            // The buffer is not touched here, so a ping between two fragments does not break the
            // packet being built.
            if (!body.empty()) return Malformed("a control packet with a body");
            result.status =
                static_cast<PacketKind>(payload[0]) == PacketKind::Ping ? Status::Ping : Status::Close;
            return result;
    }
    return Malformed("a relay packet of unknown kind " + std::to_string(payload[0]));
}

}  // namespace engine::online::relay
