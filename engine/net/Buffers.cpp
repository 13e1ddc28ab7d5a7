/*
 * Turns values into little-endian bytes and back, with a writer and a reader that mirror each
 * other. Everything the writer appends goes through WriteBytes, the one place that grows the
 * buffer and enforces its limit, while the reader moves its position only after its length checks
 * pass. The string methods check their whole size up front, so an exception leaves no string half
 * written or half read. Text is UTF-8 in memory, and the UTF-16 form converts it on both sides.
 */
#include <string>

#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"

namespace engine::net {

namespace {

// Decodes one code point of UTF-8 at `i`; a malformed sequence yields U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) {
        ++i;
        return first;
    }
    size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. C0 80 would decode to 0, below the minimum
    // of 0x80, so this overlong form is refused.
    char32_t minimum = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2, cp = first & 0x1F, minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, cp = first & 0x0F, minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, cp = first & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only one byte is skipped, so a good character right after a broken lead byte is
            // still decoded: C3 41 gives U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

// Picks the shortest form and splits the code point into six-bit groups from the top: U+20AC
// becomes E2 82 AC. ReadUtf16String has already joined or replaced surrogates before it calls
// this.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// ---- writer ----

void BufferWriter::WriteBytes(const void* bytes, size_t count) {
    // Compares with the room left instead of adding, so a huge count cannot wrap around. The
    // subtraction stays in range because the size never passes the limit.
    if (count > _limit - _data.size())
        throw NetworkBufferException("Writing " + std::to_string(count) +
                                     " bytes would pass the buffer's limit of " + std::to_string(_limit) +
                                     " bytes");
    const auto* begin = static_cast<const uint8_t*>(bytes);
    _data.insert(_data.end(), begin, begin + count);
}

void BufferWriter::WriteVector3(const Vector3& v) {
    WriteValue(v.x);
    WriteValue(v.y);
    WriteValue(v.z);
}

void BufferWriter::WriteQuaternion(const Quaternion& q) {
    WriteValue(q.x);
    WriteValue(q.y);
    WriteValue(q.z);
    WriteValue(q.w);
}

void BufferWriter::WritePackedInt32(int32_t value) {
    // Zig-zag moves the sign to the lowest bit so that small negatives stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. The right shift of a negative value yields all ones, which flips the
    // other bits.
    const uint32_t u = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
    uint8_t bytes[5];
    size_t count = 0;
    if (u < (1u << 29)) {
        // Times 8 leaves three zero bits for the byte count, so adding 1 to 4 never carries. For
        // 100, u is 200 and t is 1600, which needs 2 bytes; 1602 is stored as 42 06.
        const uint32_t t = u * 8u;
        const size_t n = t < (1u << 8) ? 1 : t < (1u << 16) ? 2 : t < (1u << 24) ? 3 : 4;
        const uint32_t stored = t + static_cast<uint32_t>(n);
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(stored >> (8 * i));
        count = n;
    } else {
        // From 2^29 on, times 8 would overflow 32 bits. The 5 sits in the same low three bits as
        // the other counts, so the reader tells both forms apart by the first byte.
        bytes[0] = 5;
        for (size_t i = 0; i < 4; ++i) bytes[1 + i] = static_cast<uint8_t>(u >> (8 * i));
        count = 5;
    }
    WriteBytes(bytes, count);
}

void BufferWriter::WriteUtf16String(const std::optional<std::string>& text) {
    if (!text) {
        WriteByte(0);
        return;
    }
    std::u16string units;
    units.reserve(text->size());
    for (size_t i = 0; i < text->size();) {
        const char32_t cp = DecodeUtf8(*text, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            units += static_cast<char16_t>(0xD800 + (v >> 10));
            units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    // Presence byte, count and units are checked together, since the writes below are separate and
    // a refusal midway would leave a broken string. An empty string takes 5 bytes, none takes 1.
    const size_t needed = 1 + 4 + 2 * units.size();
    if (needed > _limit - _data.size())
        throw NetworkBufferException("Writing a string of " + std::to_string(units.size()) +
                                     " code units would pass the buffer's limit");
    WriteByte(1);
    WriteValue(static_cast<uint32_t>(units.size()));
    for (char16_t unit : units) WriteValue(static_cast<uint16_t>(unit));
}

void BufferWriter::WriteString(std::string_view text) {
    if (text.size() > 0xFFFFFFFFu || 4 + text.size() > _limit - _data.size())
        throw NetworkBufferException("Writing a string of " + std::to_string(text.size()) +
                                     " bytes would pass the buffer's limit");
    WriteValue(static_cast<uint32_t>(text.size()));
    WriteBytes(text.data(), text.size());
}

void BufferWriter::PatchUInt32(size_t offset, uint32_t value) {
    if (offset > _data.size() || _data.size() - offset < 4)
        throw NetworkBufferException("Patching past the written bytes");
    for (size_t i = 0; i < 4; ++i) _data[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// ---- reader ----

void BufferReader::Require(size_t count) const {
    if (count > Remaining())
        throw NetworkBufferException("Reading " + std::to_string(count) + " bytes at offset " +
                                     std::to_string(_position) + " would pass the end of " +
                                     std::to_string(_data.size()) + " bytes");
}

std::span<const uint8_t> BufferReader::ReadBytes(size_t count) {
    Require(count);
    // The view points into the reader's source, so it is valid only as long as those bytes are.
    auto out = _data.subspan(_position, count);
    _position += count;
    return out;
}

void BufferReader::ReadBytes(void* out, size_t count) {
    Require(count);
    // An empty reader has a null data pointer, which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(out, _data.data() + _position, count);
    _position += count;
}

uint8_t BufferReader::ReadByte() {
    Require(1);
    return _data[_position++];
}

Vector3 BufferReader::ReadVector3() {
    // Checked as a whole, so a short payload fails before the first component is consumed.
    Require(12);
    Vector3 v;
    v.x = ReadValue<float>();
    v.y = ReadValue<float>();
    v.z = ReadValue<float>();
    return v;
}

Quaternion BufferReader::ReadQuaternion() {
    Require(16);
    Quaternion q;
    q.x = ReadValue<float>();
    q.y = ReadValue<float>();
    q.z = ReadValue<float>();
    q.w = ReadValue<float>();
    return q;
}

int32_t BufferReader::ReadPackedInt32() {
    Require(1);
    // Peeked, not consumed: the position moves only once the count bits are known and the bytes
    // are there.
    const uint8_t first = _data[_position];
    const size_t n = first & 7u;
    uint32_t u = 0;
    if (n == 5) {
        Require(5);
        for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(_data[_position + 1 + i]) << (8 * i);
        _position += 5;
    } else if (n >= 1 && n <= 4) {
        Require(n);
        uint32_t t = 0;
        for (size_t i = 0; i < n; ++i) t |= static_cast<uint32_t>(_data[_position + i]) << (8 * i);
        _position += n;
        u = t >> 3;
    } else {
        throw NetworkBufferException("A packed integer at offset " + std::to_string(_position) +
                                     " has the invalid byte count " + std::to_string(n));
    }
    // Undoes the zig-zag: an odd u flips all bits of u >> 1, so 1 gives -1, while 200 gives 100.
    return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

std::optional<std::string> BufferReader::ReadUtf16String() {
    Require(1);
    if (_data[_position] == 0) {
        ++_position;
        return std::nullopt;
    }
    // Covers the presence byte and the count, and keeps Remaining() - 5 below from wrapping.
    Require(5);
    uint32_t count = 0;
    for (size_t i = 0; i < 4; ++i) count |= static_cast<uint32_t>(_data[_position + 1 + i]) << (8 * i);
    // Checked before allocating: a forged count cannot make the reader reserve memory it
    // has no bytes for.
    if (static_cast<uint64_t>(count) * 2 > Remaining() - 5)
        throw NetworkBufferException("A string of " + std::to_string(count) + " code units at offset " +
                                     std::to_string(_position) + " passes the end of the data");
    _position += 5;
    std::string out;
    out.reserve(count);
    const auto unitAt = [&](size_t k) {
        return static_cast<char16_t>(_data[_position + 2 * k] | (_data[_position + 2 * k + 1] << 8));
    };
    for (size_t k = 0; k < count; ++k) {
        const char16_t unit = unitAt(k);
        // A high surrogate joins only with a low one right behind it. Otherwise it becomes U+FFFD
        // alone and the next unit is decoded by itself.
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < count) {
            const char16_t low = unitAt(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{unit});
    }
    _position += 2 * static_cast<size_t>(count);
    return out;
}

std::string BufferReader::ReadString(size_t maxBytes) {
    Require(4);
    uint32_t count = 0;
    for (size_t i = 0; i < 4; ++i) count |= static_cast<uint32_t>(_data[_position + i]) << (8 * i);
    // The caller's cap and the bytes left are both checked before the string is allocated and
    // before the position moves.
    if (count > maxBytes)
        throw NetworkBufferException("A string of " + std::to_string(count) + " bytes is longer than the " +
                                     std::to_string(maxBytes) + " allowed");
    if (count > Remaining() - 4)
        throw NetworkBufferException("A string of " + std::to_string(count) + " bytes at offset " +
                                     std::to_string(_position) + " passes the end of the data");
    _position += 4;
    std::string out(reinterpret_cast<const char*>(_data.data() + _position), count);
    _position += count;
    return out;
}

void BufferReader::ExpectEnd() const {
    if (Remaining() != 0)
        throw NetworkBufferException(std::to_string(Remaining()) +
                                     " unexpected bytes after the end of the data");
}

}  // namespace engine::net
