/*
 * Uses the same bytes twice: as the text of a key-value file, and as raw material for entries that
 * are then encoded. Both routes end in CheckRoundTrip, which needs decoding to restore the entries
 * and a second encoding to repeat the text. A text that fails to decode must give a reason and
 * leave the output table alone.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "engine/storage/FileKeyValueStore.h"
#include "engine/storage/KeyValueTable.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::storage::FileKeyValueStore;
using Entries = FileKeyValueStore::Entries;
using Value = engine::storage::KeyValueTable::Value;

namespace {

// Floats compare by bits: the file must keep -0 and infinities exactly, and NaN != NaN
// would make every NaN entry look lost.
bool SameValue(const Value& a, const Value& b) {
    // Equal indices mean both hold the same alternative, so the std::get on b below cannot throw.
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // Any NaN matches any other NaN, whatever its payload bits; all other floats must match
        // bit for bit, so 0.0 and -0.0 differ.
        if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
        uint32_t ba = 0, bb = 0;
        std::memcpy(&ba, fa, sizeof ba);
        std::memcpy(&bb, &fb, sizeof bb);
        return ba == bb;
    }
    return a == b;
}

bool SameEntries(const Entries& a, const Entries& b) {
    // Equal sizes keep ib in range while only ia is tested against its end.
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
    return true;
}

void CheckRoundTrip(const Entries& entries, const std::string& origin) {
    const std::string text = FileKeyValueStore::Encode(entries);
    Entries again;
    std::string error;
    FUZZ_CHECK(FileKeyValueStore::Decode(text, again, error),
               "cannot read back its own encoding (" + error + ") of " + origin);
    FUZZ_CHECK(SameEntries(entries, again), "encode then decode changed the entries of " + origin);
    FUZZ_CHECK(FileKeyValueStore::Encode(again) == text, "the encoding is not stable for " + origin);
}

// Entries straight from the bytes, so that keys and strings that are not UTF-8 (which the
// file keeps as Base64) and every float bit pattern reach the encoder.
Entries EntriesFromBytes(const uint8_t* data, size_t size) {
    Entries entries;
    size_t pos = 0;
    // Hands out at most n bytes and fewer near the end, so it never reads past the input.
    const auto take = [&](size_t n) {
        const size_t k = n < size - pos ? n : size - pos;
        std::string s(reinterpret_cast<const char*>(data) + pos, k);
        pos += k;
        return s;
    };
    // Each pass consumes at least the head byte, so the loop ends. The limit counts distinct keys,
    // since a repeated key overwrites its earlier value.
    while (pos < size && entries.size() < 64) {
        const uint8_t head = data[pos++];
        // The low four bits give the key length, 0 to 15, and the high four modulo 3 pick the
        // kind. For example, 0x63 means a 3-byte key and a string (6 % 3 = 0) of (0x63 >> 6) * 5 =
        // 5 bytes.
        std::string key = take(head & 0x0F);
        switch ((head >> 4) % 3) {
            case 0:
                entries[std::move(key)] = take((head >> 6) * 5);
                break;
            case 1: {
                // The added zeros guarantee four bytes to copy when the input runs out: 01 02
                // becomes 01 02 00 00, which is 513 on a little-endian machine.
                const std::string raw = take(4) + std::string(4, '\0');
                int32_t i = 0;
                std::memcpy(&i, raw.data(), sizeof i);
                entries[std::move(key)] = i;
                break;
            }
            default: {
                const std::string raw = take(4) + std::string(4, '\0');
                float f = 0.0f;
                std::memcpy(&f, raw.data(), sizeof f);
                entries[std::move(key)] = f;
                break;
            }
        }
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);

    Entries decoded;
    // A known entry makes any change by a failed decode visible.
    decoded.emplace("sentinel", 1);
    std::string error;
    if (FileKeyValueStore::Decode(text, decoded, error)) {
        CheckRoundTrip(decoded, "the decoded text " + fuzz::Hex(text));
    } else {
        FUZZ_CHECK(!error.empty(), "a failed decode gave no reason for " + fuzz::Hex(text));
        FUZZ_CHECK(decoded.size() == 1 && decoded.count("sentinel"),
                   "a failed decode changed its output for " + fuzz::Hex(text));
    }

    CheckRoundTrip(EntriesFromBytes(data, size), "entries built from " + fuzz::Hex(text));
    return 0;
}
