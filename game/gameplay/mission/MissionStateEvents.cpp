/*
 * Writes and reads the two mission records through their own NetworkSerialize, so each record's
 * field order is set in one place for both directions. Reading checks the length first, and Bytes
 * wraps Write around a temporary buffer.
 */
#include "game/gameplay/mission/MissionStateEvents.h"

#include <string>

#include "engine/net/NetTypes.h"

namespace game {

namespace {

// Throws before anything is read: with 10 bytes left, a 16-byte day record is refused and the
// reader stays where it was. Size must grow with the record's fields, or this check would let a
// short record through.
void Require(const engine::net::BufferReader& reader, size_t size, const char* record) {
    if (reader.Remaining() < size)
        throw engine::net::NetworkBufferException(std::string(record) + " needs " + std::to_string(size) +
                                                  " bytes, " + std::to_string(reader.Remaining()) + " left");
}

}  // namespace

// The record is taken by value because NetworkSerialize, which also fills records when reading, is
// not const.
void MissionStateWire::Write(engine::net::BufferWriter& writer, MissionDayStateEvent value) {
    engine::net::BufferSerializer s(writer);
    value.NetworkSerialize(s);
}

void MissionStateWire::Write(engine::net::BufferWriter& writer, MissionCompleteStateEvent value) {
    engine::net::BufferSerializer s(writer);
    value.NetworkSerialize(s);
}

MissionDayStateEvent MissionStateWire::ReadDayState(engine::net::BufferReader& reader) {
    // Checked as a whole first, so that a short record consumes nothing.
    Require(reader, MissionDayStateEvent::Size, "MissionDayStateEvent");
    MissionDayStateEvent value;
    engine::net::BufferSerializer s(reader);
    value.NetworkSerialize(s);
    return value;
}

MissionCompleteStateEvent MissionStateWire::ReadCompleteState(engine::net::BufferReader& reader) {
    Require(reader, MissionCompleteStateEvent::Size, "MissionCompleteStateEvent");
    MissionCompleteStateEvent value;
    engine::net::BufferSerializer s(reader);
    value.NetworkSerialize(s);
    return value;
}

std::vector<uint8_t> MissionStateWire::Bytes(MissionDayStateEvent value) {
    engine::net::BufferWriter writer;
    Write(writer, value);
    // Copied out, since the writer dies with this call.
    return {writer.Data().begin(), writer.Data().end()};
}

std::vector<uint8_t> MissionStateWire::Bytes(MissionCompleteStateEvent value) {
    engine::net::BufferWriter writer;
    Write(writer, value);
    return {writer.Data().begin(), writer.Data().end()};
}

}  // namespace game
