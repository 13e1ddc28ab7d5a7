#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Types.h"
#include "engine/net/NetTypes.h"

namespace engine::net {

// Writes little-endian values into a growing buffer that never passes its limit: a write
// that would is refused with NetworkBufferException and leaves the buffer as it was.
class BufferWriter {
public:
    static constexpr size_t DefaultLimit = 64 * 1024;

    explicit BufferWriter(size_t limit = DefaultLimit) : _limit(limit) {}

    size_t Length() const { return _data.size(); }
    size_t Limit() const { return _limit; }
    std::span<const uint8_t> Data() const { return _data; }
    // Empties the buffer and keeps its capacity, so a reused writer allocates nothing.
    void Clear() { _data.clear(); }
    void Reserve(size_t bytes) { _data.reserve(bytes < _limit ? bytes : _limit); }

    void WriteBytes(const void* bytes, size_t count);
    void WriteBytes(std::span<const uint8_t> bytes) { WriteBytes(bytes.data(), bytes.size()); }

    void WriteByte(uint8_t value) { WriteBytes(&value, 1); }
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }

    // Any integer or float, as its raw little-endian bytes.
    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void WriteValue(T value) {
        if constexpr (std::is_same_v<T, bool>) {
            WriteBool(value);
        } else {
            uint8_t bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            if constexpr (std::endian::native == std::endian::big)
                for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
            WriteBytes(bytes, sizeof(T));
        }
    }

    void WriteVector3(const Vector3& v);
    void WriteQuaternion(const Quaternion& q);

    // A signed 32-bit integer in 1 to 5 bytes: zig-zag, then either the value times 8 plus the
    // byte count in the fewest bytes (values below 2^29), or the byte 5 and 4 raw bytes.
    void WritePackedInt32(int32_t value);

    // A string as a presence byte (0 for none) and, when present, a u32 count of UTF-16 code
    // units followed by the units. Malformed UTF-8 is written as U+FFFD.
    void WriteUtf16String(const std::optional<std::string>& text);

    // The library's own strings: a u32 byte count and the UTF-8 bytes.
    void WriteString(std::string_view text);

    // Overwrites 4 bytes already written at `offset` (a length filled in afterwards).
    void PatchUInt32(size_t offset, uint32_t value);

private:
    std::vector<uint8_t> _data;
    size_t _limit;
};

}  // namespace engine::net
