#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/Base64.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::storage::Base64Decode;
using engine::storage::Base64Encode;

// The input is tried both as Base64 text and as the bytes to encode.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::AsText(data, size);

    // Strict decoding gives every byte string exactly one accepted text, so whatever
    // decodes must be what the encoder writes for the result.
    const std::string sentinel = "unchanged";
    std::string decoded = sentinel;
    if (Base64Decode(input, decoded)) {
        size_t padding = 0;
        while (padding < input.size() && input[input.size() - 1 - padding] == '=') ++padding;
        FUZZ_CHECK(input.size() % 4 == 0 && padding <= 2,
                   "accepted a text of bad shape: " + fuzz::Hex(input));
        FUZZ_CHECK(decoded.size() == input.size() / 4 * 3 - padding,
                   "decoded length does not follow from the text: " + fuzz::Hex(input));
        FUZZ_CHECK(Base64Encode(decoded) == input, "accepted a non-canonical text: " + fuzz::Hex(input));
    } else {
        FUZZ_CHECK(decoded == sentinel, "a failed decode changed its output for " + fuzz::Hex(input));
    }

    const std::string encoded = Base64Encode(input);
    FUZZ_CHECK(encoded.size() == (input.size() + 2) / 3 * 4,
               "encoded length is wrong for " + fuzz::Hex(input));
    std::string back;
    FUZZ_CHECK(Base64Decode(encoded, back), "rejected its own encoding of " + fuzz::Hex(input));
    FUZZ_CHECK(back == input, "round trip changed " + fuzz::Hex(input));
    return 0;
}
