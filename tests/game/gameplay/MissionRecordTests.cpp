/*
 * Pins the byte layout of the mission records and how reading treats a truncated one. Records are
 * written to bytes, compared with literal values, then joined into one stream and read back
 * through a single reader. The layout is what both ends of a connection must agree on, so changing
 * the order or width of a field breaks these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/net/BufferReader.h"
#include "engine/net/NetTypes.h"
#include "game/gameplay/mission/MissionStateEvents.h"

namespace {

using game::MissionCompleteStateEvent;
using game::MissionDayStateEvent;
using game::MissionStateWire;

TEST(MissionRecords, AreSignedLittleEndianIntsInDeclarationOrder) {
    // 600 is 0x0258 and is stored as 58 02 00 00. The two negative values pin two's complement: -2
    // becomes fe ff ff ff, and the int32 minimum becomes 00 00 00 80.
    const MissionDayStateEvent day{3, 600, -2, std::numeric_limits<int32_t>::min()};
    EXPECT_EQ(MissionStateWire::Bytes(day),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, 0x58, 0x02, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xff,
                                    0x00, 0x00, 0x00, 0x80}));
    const MissionCompleteStateEvent complete{0x01020304};
    EXPECT_EQ(MissionStateWire::Bytes(complete), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));

    // Read back in the same order, one record after another from one stream.
    std::vector<uint8_t> stream = MissionStateWire::Bytes(day);
    const std::vector<uint8_t> tail = MissionStateWire::Bytes(complete);
    stream.insert(stream.end(), tail.begin(), tail.end());
    engine::net::BufferReader reader(stream);
    EXPECT_EQ(MissionStateWire::ReadDayState(reader), day);
    EXPECT_EQ(MissionStateWire::ReadCompleteState(reader), complete);
    // 16 bytes for the day record and 4 for the complete record account for the whole stream.
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(MissionRecords, AShortRecordIsRefusedAndConsumesNothing) {
    // One byte short of the four 4-byte fields. The first three would fit, so a reader that
    // checked field by field would have moved to 12 before failing.
    const std::vector<uint8_t> fifteen(15, 0x11);
    engine::net::BufferReader reader(fifteen);
    EXPECT_THROW(MissionStateWire::ReadDayState(reader), engine::net::NetworkBufferException);
    EXPECT_EQ(reader.Position(), 0u);

    const std::vector<uint8_t> three(3, 0x22);
    engine::net::BufferReader shortReader(three);
    EXPECT_THROW(MissionStateWire::ReadCompleteState(shortReader), engine::net::NetworkBufferException);
    EXPECT_EQ(shortReader.Position(), 0u);
}

}  // namespace
