#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/online/RelayProtocol.h"
#include "tests/fuzz/FuzzSupport.h"

namespace relay = engine::online::relay;

// Byte 0 sets the payload limit; the rest is one ENet packet as the relay or a peer receives it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const size_t limit = static_cast<size_t>(steer.Byte()) * 4;
    const std::string rest = steer.Rest();
    const std::vector<uint8_t> frame(rest.begin(), rest.end());
    const auto decoded = relay::DecodeFrame(frame.empty() ? nullptr : frame.data(), frame.size(), limit);
    if (!decoded.frame) {
        FUZZ_CHECK(!decoded.error.empty(), "a refused frame gave no reason: " + fuzz::Hex(rest));
        return 0;
    }
    FUZZ_CHECK(decoded.error.empty(), "an accepted frame carried an error");
    if (decoded.frame->type == relay::FrameType::Data)
        FUZZ_CHECK(decoded.frame->payload.size() <= limit, "a payload over the limit was accepted");
    // Accepted frames are read exactly: writing one back gives the same bytes.
    FUZZ_CHECK(relay::Encode(*decoded.frame) == frame, "re-encoding changed " + fuzz::Hex(rest));
    return 0;
}
