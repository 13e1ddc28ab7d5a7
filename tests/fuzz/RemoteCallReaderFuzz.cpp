/*
 * Makes eight reads of seven possible kinds from one reader over the payload and watches its
 * position around each. A refused read does not end the run: the next one tries from the same
 * place, so a payload too short for a quaternion can still satisfy a later bool.
 */
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::net::BufferReader;
using engine::net::BufferWriter;
using engine::net::NetworkBufferException;

// The first bytes choose a sequence of reads, as a call's handler would make them; the rest
// is the payload. No read may pass the end, a failed read consumes nothing, and what was read
// writes back to bytes that read the same again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    uint8_t plan[8];
    for (uint8_t& step : plan) step = steer.Byte();
    const std::string payload = steer.Rest();
    // The reader only views the payload's memory, so the string has to outlive it.
    BufferReader reader(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    for (uint8_t step : plan) {
        const size_t before = reader.Position();
        try {
            BufferWriter back;
            // Any byte is a valid step: 9 leaves 2 and reads a 64-bit value.
            switch (step % 7) {
                case 0: {
                    const int32_t v = reader.ReadPackedInt32();
                    back.WritePackedInt32(v);
                    BufferReader again(back.Data());
                    // Values are compared, not bytes, so the input's own encoding need not be the
                    // one the writer would choose.
                    FUZZ_CHECK(again.ReadPackedInt32() == v, "a packed integer changed on a round trip");
                    break;
                }
                case 1: {
                    const std::optional<std::string> text = reader.ReadUtf16String();
                    // The optional keeps a null string apart from an empty one, and the round trip
                    // must preserve that difference.
                    back.WriteUtf16String(text);
                    BufferReader again(back.Data());
                    FUZZ_CHECK(again.ReadUtf16String() == text, "a string changed on a round trip");
                    break;
                }
                case 2:
                    // From here on the results are dropped, as these reads are checked only for
                    // how far they move the reader.
                    reader.ReadValue<uint64_t>();
                    break;
                case 3:
                    reader.ReadValue<float>();
                    break;
                case 4:
                    reader.ReadBool();
                    break;
                case 5:
                    reader.ReadVector3();
                    break;
                case 6:
                    reader.ReadQuaternion();
                    break;
            }
            // Holds for null and empty strings too, which must take at least one byte to be told
            // apart.
            FUZZ_CHECK(reader.Position() > before, "a successful read consumed nothing");
        } catch (const NetworkBufferException&) {
            FUZZ_CHECK(reader.Position() == before, "a failed read consumed bytes");
        }
        FUZZ_CHECK(reader.Position() <= reader.Length(), "the reader passed the end");
    }
    return 0;
}
