#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/net/NetworkSerialization.h"

namespace game {

// The day banner's values as the host sends them to clients: four signed 32-bit
// little-endian ints in this order, 16 bytes, no tag or padding.
struct MissionDayStateEvent {
    int32_t Day = 0;
    int32_t Quota = 0;
    int32_t Profit = 0;
    int32_t DaysLeft = 0;

    static constexpr size_t Size = 16;

    template <class S>
    void NetworkSerialize(S& s) {
        s.SerializeValue(Day);
        s.SerializeValue(Quota);
        s.SerializeValue(Profit);
        s.SerializeValue(DaysLeft);
    }

    friend bool operator==(const MissionDayStateEvent&, const MissionDayStateEvent&) = default;
};

// The complete banner's value: the days on duty, one signed 32-bit little-endian int.
struct MissionCompleteStateEvent {
    int32_t OnDutyDays = 0;

    static constexpr size_t Size = 4;

    template <class S>
    void NetworkSerialize(S& s) {
        s.SerializeValue(OnDutyDays);
    }

    friend bool operator==(const MissionCompleteStateEvent&, const MissionCompleteStateEvent&) = default;
};

// The wire forms, one place for writers and readers. A reader takes exactly the record's bytes
// from the front of what it is given and throws engine::net::NetworkBufferException, consuming
// nothing, when fewer are left.
class MissionStateWire {
public:
    static void Write(engine::net::BufferWriter& writer, MissionDayStateEvent value);
    static void Write(engine::net::BufferWriter& writer, MissionCompleteStateEvent value);
    static MissionDayStateEvent ReadDayState(engine::net::BufferReader& reader);
    static MissionCompleteStateEvent ReadCompleteState(engine::net::BufferReader& reader);

    static std::vector<uint8_t> Bytes(MissionDayStateEvent value);
    static std::vector<uint8_t> Bytes(MissionCompleteStateEvent value);
};

}  // namespace game
