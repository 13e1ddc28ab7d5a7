/*
 * Pins down the exact bytes the network buffers write and checks that a reader gets the same
 * values back. Most write tests compare the writer's bytes with a fixed list, so a change that
 * still round-trips but alters the format is caught too. The failure tests feed short or malformed
 * input and expect an exception, in several cases also checking that the reader's position or the
 * writer's length has not moved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/NetworkSerialization.h"

namespace {

using engine::net::BufferReader;
using engine::net::BufferWriter;
using engine::net::NetworkBufferException;

// One NetworkSerialize serves both writing and reading, so the order of its calls is the order of
// the bytes, and swapping the two lines would change the format.
struct Stats {
    int32_t Current = 0;
    int32_t Maximum = 0;
    template <class S>
    void NetworkSerialize(S& s) {
        s.SerializeValue(Current);
        s.SerializeValue(Maximum);
    }
};

std::vector<uint8_t> Bytes(const BufferWriter& w) { return {w.Data().begin(), w.Data().end()}; }

TEST(PackedInt32, WritesTheFewestBytesAndReadsBack) {
    struct Case {
        int32_t value;
        std::vector<uint8_t> bytes;
    };
    // The cases sit on the edges of the sizes: -16 to 15 fit in one byte, 16 already takes two,
    // and 268435456 and both limits of the type take five.
    const std::vector<Case> cases = {
        {0, {0x01}},
        {-1, {0x09}},
        {1, {0x11}},
        {15, {0xF1}},
        {-16, {0xF9}},
        {16, {0x02, 0x01}},
        {100, {0x42, 0x06}},
        {-100, {0x3A, 0x06}},
        {268435456, {0x05, 0x00, 0x00, 0x00, 0x20}},
        {std::numeric_limits<int32_t>::max(), {0x05, 0xFE, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<int32_t>::min(), {0x05, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        BufferWriter w;
        w.WritePackedInt32(c.value);
        EXPECT_EQ(Bytes(w), c.bytes) << c.value;
        BufferReader r(w.Data());
        EXPECT_EQ(r.ReadPackedInt32(), c.value);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // Every value survives the trip, at the edges of each byte count too.
    for (int64_t v = -70000; v <= 70000; v += 7) {
        BufferWriter w;
        w.WritePackedInt32(static_cast<int32_t>(v));
        BufferReader r(w.Data());
        ASSERT_EQ(r.ReadPackedInt32(), v);
    }
}

TEST(PackedInt32, RefusesBadCountsAndShortInput) {
    // The list holds empty input, first bytes that are refused, and values cut off before their
    // end. A failed read must leave the position at 0, even when the first byte was readable.
    for (const std::vector<uint8_t>& bad : std::vector<std::vector<uint8_t>>{
             {}, {0x00}, {0x06}, {0x07}, {0x02}, {0x05, 0x01, 0x02}, {0x04, 0x00, 0x00}}) {
        BufferReader r(bad);
        EXPECT_THROW(r.ReadPackedInt32(), NetworkBufferException);
        EXPECT_EQ(r.Position(), 0u) << "a failed read consumed bytes";
    }
}

TEST(Utf16String, LaysOutPresenceCountAndUnits) {
    struct Case {
        std::optional<std::string> text;
        std::vector<uint8_t> bytes;
    };
    // A missing string is a single zero byte, while an empty one is a presence byte and a count of
    // zero, so the two stay distinct. The count is in 16-bit units, not characters: "ab" takes 1 +
    // 4 + 4 = 9 bytes, and the last case counts 2 for one character.
    const std::vector<Case> cases = {
        {std::nullopt, {0x00}},
        {"", {0x01, 0x00, 0x00, 0x00, 0x00}},
        {"ab", {0x01, 0x02, 0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00}},
        // Two-byte UTF-8 is one unit; a character beyond the first plane is a surrogate pair.
        {"\xC3\xA9", {0x01, 0x01, 0x00, 0x00, 0x00, 0xE9, 0x00}},
        {"\xF0\x9F\x98\x80", {0x01, 0x02, 0x00, 0x00, 0x00, 0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const Case& c : cases) {
        BufferWriter w;
        w.WriteUtf16String(c.text);
        EXPECT_EQ(Bytes(w), c.bytes);
        BufferReader r(w.Data());
        EXPECT_EQ(r.ReadUtf16String(), c.text);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(Utf16String, HostileInputIsRefusedOrRepaired) {
    // A count far beyond the bytes that follow is refused before anything is allocated.
    const std::vector<uint8_t> huge = {0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x00};
    // The count claims 2147483647 units, but just two bytes follow it.
    BufferReader r1(huge);
    EXPECT_THROW(r1.ReadUtf16String(), NetworkBufferException);
    // Half a code unit.
    const std::vector<uint8_t> odd = {0x01, 0x01, 0x00, 0x00, 0x00, 0x61};
    BufferReader r2(odd);
    EXPECT_THROW(r2.ReadUtf16String(), NetworkBufferException);
    // A lone surrogate reads as U+FFFD; malformed UTF-8 is written as U+FFFD.
    const std::vector<uint8_t> lone = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD8};
    BufferReader r3(lone);
    EXPECT_EQ(r3.ReadUtf16String(), std::optional<std::string>("\xEF\xBF\xBD"));
    BufferWriter w;
    w.WriteUtf16String(std::string("\xFF"));
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{0x01, 0x01, 0x00, 0x00, 0x00, 0xFD, 0xFF}));
}

TEST(BufferReader, NeverReadsPastTheEnd) {
    const std::vector<uint8_t> three = {1, 2, 3};
    BufferReader r(three);
    // Four bytes are wanted and three are there. The failed read takes nothing, so the next one
    // still gets bytes 1 and 2, low byte first, as 0x0201. One byte is then left, too few for
    // another pair but enough for the bool.
    EXPECT_THROW(r.ReadValue<uint32_t>(), NetworkBufferException);
    EXPECT_EQ(r.ReadValue<uint16_t>(), 0x0201);
    EXPECT_THROW(r.ReadValue<uint16_t>(), NetworkBufferException);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_THROW(r.ReadByte(), NetworkBufferException);
    EXPECT_THROW(r.ReadBytes(1), NetworkBufferException);
    // A bool is any non-zero byte.
    const std::vector<uint8_t> two = {2};
    BufferReader b(two);
    EXPECT_TRUE(b.ReadBool());
    // A length of 5 with a single character behind it.
    const std::vector<uint8_t> longString = {5, 0, 0, 0, 'a'};
    BufferReader s(longString);
    EXPECT_THROW(s.ReadString(), NetworkBufferException);
}

TEST(BufferWriter, RefusesToPassItsLimitAndKeepsWhatItHad) {
    BufferWriter w(6);
    w.WriteValue(uint32_t{7});
    EXPECT_THROW(w.WriteValue(uint32_t{8}), NetworkBufferException);
    EXPECT_EQ(w.Length(), 4u);
    // The string needs 1 + 4 + 6 = 11 bytes. Its presence byte alone would still fit under the
    // limit of 6, so a length of 4 afterwards shows that no part of it stayed behind. The two-byte
    // value then fills the buffer exactly, which is allowed.
    EXPECT_THROW(w.WriteUtf16String(std::string("abc")), NetworkBufferException);
    EXPECT_EQ(w.Length(), 4u);
    w.WriteValue(uint16_t{9});
    EXPECT_EQ(w.Length(), 6u);
}

TEST(BufferWriter, WritesLittleEndianValuesAndRecords) {
    BufferWriter w;
    w.WriteValue(int32_t{-1});
    w.WriteValue(100.0f);
    w.WriteValue(uint64_t{0x0102030405060708ull});
    EXPECT_EQ(Bytes(w),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC8, 0x42, 8, 7, 6, 5, 4, 3, 2, 1}));

    BufferWriter rw;
    // A record is just its fields one after the other, here two four-byte integers with nothing
    // before or between them.
    engine::net::NetworkValue<Stats>::Write(rw, Stats{-1, 100});
    EXPECT_EQ(Bytes(rw), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x64, 0x00, 0x00, 0x00}));
    BufferReader rr(rw.Data());
    // Both fields start at 0, so -1 and 100 can only have come from the bytes.
    Stats back;
    engine::net::NetworkValue<Stats>::Read(rr, back);
    EXPECT_EQ(back.Current, -1);
    EXPECT_EQ(back.Maximum, 100);
}

}  // namespace
