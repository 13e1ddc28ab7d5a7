#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/online/RelayPackets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace relay = engine::online::relay;
using Status = relay::PacketAssembler::Result::Status;

// Byte 0 sets the packet limit; then frames, each a length byte and that many payload bytes, fed
// to one channel's assembler in turn as the relay delivers them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const size_t limit = 1 + static_cast<size_t>(steer.Byte()) * 2;
    relay::PacketAssembler assembler(limit);
    while (steer.Remaining() > 0) {
        const size_t length = steer.Byte();
        std::vector<uint8_t> payload;
        for (size_t i = 0; i < length && steer.Remaining() > 0; ++i) payload.push_back(steer.Byte());
        const auto result = assembler.Feed(payload);
        switch (result.status) {
            case Status::Packet:
                FUZZ_CHECK(!result.packet.empty(), "an empty packet was handed out");
                FUZZ_CHECK(result.packet.size() <= limit, "a packet over the limit was handed out");
                break;
            case Status::Malformed:
                FUZZ_CHECK(!result.error.empty(), "a refused payload gave no reason");
                break;
            default:
                FUZZ_CHECK(result.packet.empty(), "a packet came with a control or a pending part");
                break;
        }
    }
    // Whatever came before, the stream recovers: a cut-off stream's end, then a packet.
    const std::vector<uint8_t> end = {static_cast<uint8_t>(relay::PacketKind::LastFragment), 1};
    assembler.Feed(end);
    const std::vector<uint8_t> whole = {static_cast<uint8_t>(relay::PacketKind::Packet), 9};
    FUZZ_CHECK(assembler.Feed(whole).status == Status::Packet, "the stream did not recover");
    return 0;
}
