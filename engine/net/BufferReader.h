#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/math/Types.h"
#include "engine/net/NetTypes.h"

namespace engine::net {

// Reads little-endian values from bytes it does not own. Every read checks what is left
// first: one that would pass the end throws NetworkBufferException and consumes nothing, so
// a short or hostile payload can never make it read past its data.
class BufferReader {
public:
    BufferReader() = default;
    explicit BufferReader(std::span<const uint8_t> data) : _data(data) {}

    size_t Position() const { return _position; }
    size_t Length() const { return _data.size(); }
    size_t Remaining() const { return _data.size() - _position; }
    std::span<const uint8_t> Data() const { return _data; }

    // The next `count` bytes, consumed.
    std::span<const uint8_t> ReadBytes(size_t count);
    void ReadBytes(void* out, size_t count);

    uint8_t ReadByte();
    // Any non-zero byte is true.
    bool ReadBool() { return ReadByte() != 0; }

    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) T ReadValue() {
        if constexpr (std::is_same_v<T, bool>) {
            return ReadBool();
        } else {
            uint8_t bytes[sizeof(T)];
            ReadBytes(bytes, sizeof(T));
            if constexpr (std::endian::native == std::endian::big)
                for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
            T value;
            std::memcpy(&value, bytes, sizeof(T));
            return value;
        }
    }

    template <class T>
    void ReadValue(T& out) {
        out = ReadValue<T>();
    }

    Vector3 ReadVector3();
    Quaternion ReadQuaternion();

    // The packed form of BufferWriter::WritePackedInt32. A first byte whose count bits are not
    // 1 to 5 is malformed.
    int32_t ReadPackedInt32();

    // The presence-byte UTF-16 form; none when the presence byte is 0. Unpaired surrogates
    // come out as U+FFFD. The count is checked against the bytes left before anything is
    // allocated.
    std::optional<std::string> ReadUtf16String();

    // A u32 byte count and that many bytes, at most `maxBytes`.
    std::string ReadString(size_t maxBytes = 64 * 1024);

    // Throws unless every byte was consumed (fixed layouts).
    void ExpectEnd() const;

private:
    void Require(size_t count) const;

    std::span<const uint8_t> _data;
    size_t _position = 0;
};

}  // namespace engine::net
