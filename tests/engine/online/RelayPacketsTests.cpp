/*
 * Cuts packets into relay payloads and feeds them to an assembler that must return the same bytes.
 * The first byte of a payload gives its kind: 0 a whole packet, 1 a fragment with more to come, 2
 * the last fragment, 3 a ping, 4 a close. The assembler keeps state between calls to Feed, so
 * payloads must arrive in order, and an error must not spoil the packets after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/online/RelayPackets.h"

namespace {

using engine::online::relay::PacketAssembler;
using engine::online::relay::SplitPacket;
using Status = PacketAssembler::Result::Status;
using Bytes = std::vector<uint8_t>;

// SplitPacket hands out header and body separately; joining them gives the payload as Feed expects
// it.
std::vector<Bytes> Split(const Bytes& packet, size_t frame) {
    std::vector<Bytes> out;
    SplitPacket(packet, frame, [&](std::span<const uint8_t> header, std::span<const uint8_t> body) {
        Bytes payload(header.begin(), header.end());
        payload.insert(payload.end(), body.begin(), body.end());
        out.push_back(payload);
    });
    return out;
}

TEST(RelayPackets, SplitPacketsComeBackWholeAtEverySize) {
    // A 16-byte frame leaves 15 bytes after the kind, so 15 fits in one payload and 16 needs two.
    for (size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{100}, size_t{4097}}) {
        Bytes packet(size);
        // The pattern repeats only every 256 bytes, so swapped 15-byte fragments would be noticed.
        for (size_t i = 0; i < size; ++i) packet[i] = static_cast<uint8_t>(i * 7);
        const auto payloads = Split(packet, 16);
        for (const Bytes& payload : payloads) EXPECT_LE(payload.size(), 16u) << size;
        // Rounds up: 17 bytes give 31 / 15 = 2 payloads, 4097 give 4111 / 15 = 274.
        EXPECT_EQ(payloads.size(), size <= 15 ? 1u : (size + 14) / 15) << size;
        PacketAssembler assembler(8192);
        Bytes whole;
        for (size_t i = 0; i < payloads.size(); ++i) {
            const auto result = assembler.Feed(payloads[i]);
            if (i + 1 < payloads.size()) {
                EXPECT_EQ(result.status, Status::Pending);
            } else {
                ASSERT_EQ(result.status, Status::Packet) << size;
                whole.assign(result.packet.begin(), result.packet.end());
            }
        }
        EXPECT_EQ(whole, packet) << size;
        EXPECT_FALSE(assembler.IsAssembling());
    }
}

TEST(RelayPackets, MalformedStreamsAreRefusedAndTheNextPacketStillArrives) {
    struct Case {
        const char* name;
        std::vector<Bytes> feed;
        Status last;
    };
    // The limit of 16 excludes the kind byte: 18 zeros carry 17 bytes, and 9 and 10 bytes carry 8
    // + 9 = 17.
    const std::vector<Case> cases = {
        {"empty", {{}}, Status::Malformed},
        {"unknown kind", {{7, 1}}, Status::Malformed},
        {"empty packet", {{0}}, Status::Malformed},
        {"empty fragment", {{1}}, Status::Malformed},
        {"last with no first", {{2, 1}}, Status::Malformed},
        {"ping with a body", {{3, 0}}, Status::Malformed},
        {"close with a body", {{4, 0}}, Status::Malformed},
        {"whole packet inside a fragmented one", {{1, 1}, {0, 2}}, Status::Malformed},
        {"over the limit at once", {Bytes(18, 0)}, Status::Malformed},
        {"fragments over the limit", {Bytes(9, 1), Bytes(10, 2)}, Status::Malformed},
        {"the rest of an oversized stream is dropped",
         {Bytes(9, 1), Bytes(10, 1), {1, 5}, {2, 5}},
         Status::Pending},
        {"ping", {{3}}, Status::Ping},
        {"close", {{4}}, Status::Close},
        {"exactly the limit",
         {Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
         Status::Packet},
    };
    for (const Case& c : cases) {
        PacketAssembler assembler(16);
        PacketAssembler::Result result;
        // Only the last result is judged; earlier payloads set up the state.
        for (const Bytes& payload : c.feed) result = assembler.Feed(payload);
        EXPECT_EQ(result.status, c.last) << c.name;
        if (c.last == Status::Malformed) {
            EXPECT_FALSE(result.error.empty()) << c.name;
        }
        // Whatever came before, a well-formed packet after it arrives (a stream cut short by
        // an oversize is dropped up to its last fragment first).
        const Bytes next = {0, 42};
        const auto after = assembler.Feed(next);
        ASSERT_EQ(after.status, Status::Packet) << c.name;
        EXPECT_EQ(Bytes(after.packet.begin(), after.packet.end()), Bytes{42}) << c.name;
    }
}

}  // namespace
