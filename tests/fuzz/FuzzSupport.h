#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property must stop the run in the replay driver and in libFuzzer alike, and
// abort() is what both report with the offending input.
#define FUZZ_CHECK(condition, message)                                                                      \
    do {                                                                                                    \
        if (!(condition)) {                                                                                 \
            std::fprintf(stderr, "%s:%d: fuzz property failed: %s\n  %s\n", __FILE__, __LINE__, #condition, \
                         std::string(message).c_str());                                                     \
            std::abort();                                                                                   \
        }                                                                                                   \
    } while (false)

namespace fuzz {

inline std::string AsText(const uint8_t* data, size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// Hex for messages, since the bytes in question are often not printable.
inline std::string Hex(const std::string& bytes, size_t limit = 64) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

// Consumes the front of the input to steer a target; answers 0 when the input ran out so
// that short inputs still reach the decoder.
class Steering {
public:
    Steering(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    uint8_t Byte() {
        if (_pos >= _size) return 0;
        return _data[_pos++];
    }
    std::string Rest() const { return AsText(_data + _pos, _size - _pos); }
    size_t Remaining() const { return _size - _pos; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _pos = 0;
};

}  // namespace fuzz
