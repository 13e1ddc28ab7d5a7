/*
 * Turns bytes from the operating system's random source into raw bytes, tokens and strings over a
 * chosen alphabet. Both text functions draw through SecureRandomBytes, so its exception on a
 * failed source reaches their callers too. Nothing is kept between calls.
 */
#include "engine/online/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>

#include "engine/core/Exceptions.h"

namespace engine::online {

std::vector<uint8_t> SecureRandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    size_t filled = 0;
    while (filled < count) {
        const ssize_t n = ::getrandom(bytes.data() + filled, count - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException("The system's secure random source failed");
        }
        // getrandom may give fewer bytes than asked for, so the loop goes on from where the last
        // call stopped.
        filled += static_cast<size_t>(n);
    }
    return bytes;
}

std::string SecureRandomToken(size_t count) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto bytes = SecureRandomBytes(count);
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(buffer >> bits) & 63];
        }
    }
    // 16 bytes are 128 bits: 21 full characters leave 2 bits, which are padded with zeros into a
    // 22nd.
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    return out;
}

std::string SecureRandomString(size_t length, std::string_view alphabet) {
    if (alphabet.empty() || alphabet.size() > 256)
        throw ArgumentException("The alphabet must hold 1 to 256 characters");
    // Bytes at or above the largest multiple of the alphabet's size are redrawn: no character
    // is likelier than another.
    const unsigned limit = 256 - 256 % alphabet.size();
    // With 62 characters the limit is 248, so bytes 248 to 255 are redrawn.
    std::string out;
    out.reserve(length);
    while (out.size() < length) {
        for (uint8_t b : SecureRandomBytes(length - out.size() + 8)) {
            if (b >= limit) continue;
            out += alphabet[b % alphabet.size()];
            if (out.size() == length) break;
        }
    }
    return out;
}

}  // namespace engine::online
