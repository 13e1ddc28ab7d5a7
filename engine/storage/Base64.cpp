/*
 * Converts bytes to padded Base64 text and back. Encoding packs three bytes into four 6-bit
 * alphabet indices; decoding checks the whole text against a reverse table, then shifts the
 * indices back into bytes.
 */
#include "engine/storage/Base64.h"

#include <array>
#include <cstdint>

namespace engine::storage {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, '=' included, map to -1, which the decoder takes as invalid.
constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kReverse = MakeReverse();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through unsigned char stops bytes from 0x80 up being sign-extended over the other
        // bits.
        const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two characters and "==", two give three and "=": "M" becomes
        // "TQ==" and "Ma" becomes "TWE=".
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) return false;
    if (text.empty()) {
        out.clear();
        return true;
    }
    size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const size_t dataChars = text.size() - padding;
    // Validate everything before allocating, so garbage of any length costs nothing.
    for (size_t i = 0; i < dataChars; ++i)
        if (kReverse[static_cast<unsigned char>(text[i])] < 0) return false;
    // Bits that padding drops must be zero, or two texts would decode to the same bytes.
    const int8_t last = kReverse[static_cast<unsigned char>(text[dataChars - 1])];
    if (padding == 1 && (last & 0x03) != 0) return false;
    // "TQ==" passes because Q is 16, whose low four bits are zero; "TR==" fails because R is 17.
    if (padding == 2 && (last & 0x0F) != 0) return false;

    std::string decoded;
    decoded.reserve(text.size() / 4 * 3 - padding);
    uint32_t accumulator = 0;
    int bits = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        accumulator =
            (accumulator << 6) | static_cast<uint32_t>(kReverse[static_cast<unsigned char>(text[i])]);
        bits += 6;
        // For "TWE=", T and W (19 and 22) give 12 bits: the top eight are 77, 'M', and four
        // remain. E (4) makes ten, giving 97, 'a', and the last two are dropped.
        if (bits >= 8) {
            bits -= 8;
            decoded += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    out = std::move(decoded);
    return true;
}

}  // namespace engine::storage
