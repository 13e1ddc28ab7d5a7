#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/BufferReader.h"
#include "engine/net/NetTypes.h"
#include "game/gameplay/mission/MissionStateEvents.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::net::BufferReader;
using engine::net::NetworkBufferException;
using game::MissionStateWire;

// The first byte chooses which record the rest is read as, over and over until the bytes run
// out. A read takes exactly the record's size or throws having consumed nothing, and what was
// read writes back to the very bytes it came from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t plan = steer.Byte();
    const std::string payload = steer.Rest();
    const auto bytes =
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
    BufferReader reader(bytes);
    for (int step = 0; reader.Remaining() > 0 && step < 64; ++step) {
        const size_t before = reader.Position();
        const bool day = ((plan >> (step % 8)) & 1) == 0;
        try {
            std::vector<uint8_t> back =
                day ? MissionStateWire::Bytes(MissionStateWire::ReadDayState(reader))
                    : MissionStateWire::Bytes(MissionStateWire::ReadCompleteState(reader));
            const size_t expected =
                day ? game::MissionDayStateEvent::Size : game::MissionCompleteStateEvent::Size;
            FUZZ_CHECK(reader.Position() - before == expected, "a record did not take exactly its size");
            FUZZ_CHECK(back.size() == expected, "a record wrote another size than it reads");
            FUZZ_CHECK(
                std::equal(back.begin(), back.end(), bytes.begin() + static_cast<std::ptrdiff_t>(before)),
                "a record changed on a round trip");
        } catch (const NetworkBufferException&) {
            FUZZ_CHECK(reader.Position() == before, "a failed read consumed bytes");
            break;
        }
    }
    return 0;
}
