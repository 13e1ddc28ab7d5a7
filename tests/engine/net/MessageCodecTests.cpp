/*
 * Checks the message codec on two levels: framing, which puts several messages into one batch, and
 * the encoding of single bodies. The framing test joins the output of Frame and walks it with
 * ForEachMessage, which reports a broken batch through its return value. The body tests hand bytes
 * straight to the decoders without a frame, and there a bad body shows as a
 * NetworkBufferException. Several inputs are spelled out byte by byte, so they change together
 * with the wire layout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/net/MessageCodec.h"

namespace {

using namespace engine::net;

std::vector<uint8_t> Frame(MessageKind kind, const BufferWriter& body) {
    std::vector<uint8_t> batch;
    AppendMessage(batch, kind, body.Data());
    return batch;
}

TEST(MessageFraming, SplitsABatchAndStopsAtABrokenFrame) {
    BufferWriter a, b;
    Encode(a, DespawnMessage{42, true});
    Encode(b, OwnershipMessage{42, 3});
    std::vector<uint8_t> batch = Frame(MessageKind::Despawn, a);
    const std::vector<uint8_t> second = Frame(MessageKind::Ownership, b);
    // Frames are joined back to back; a batch has no count or separator of its own.
    batch.insert(batch.end(), second.begin(), second.end());

    std::vector<uint8_t> kinds;
    EXPECT_EQ(ForEachMessage(batch, 1024, [&](const FramedMessage& m) { kinds.push_back(m.kind); }),
              FramingError::None);
    // The literal numbers pin Despawn to 11 and Ownership to 12 on the wire, and the order to that
    // of appending.
    EXPECT_EQ(kinds, (std::vector<uint8_t>{11, 12}));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t limit;
        FramingError error;
        size_t delivered;
    };
    // Only the second frame loses a byte, so the first is still delivered before the error is
    // found.
    std::vector<uint8_t> cut(batch.begin(), batch.end() - 1);
    std::vector<uint8_t> header(batch.begin(), batch.begin() + 3);
    // A frame starts with a kind byte and a four-byte length, low byte first. In the last case the
    // length reads 255: within the limit of 1024, but only two bytes follow, so the error is
    // Truncated and not Oversized.
    const std::vector<Case> cases = {
        {"last frame cut short", cut, 1024, FramingError::Truncated, 1},
        {"half a header", header, 1024, FramingError::Truncated, 0},
        {"frame above the limit", batch, 8, FramingError::Oversized, 0},
        {"length past the end", {10, 0xFF, 0x00, 0x00, 0x00, 1, 2}, 1024, FramingError::Truncated, 0},
    };
    for (const Case& c : cases) {
        size_t delivered = 0;
        EXPECT_EQ(ForEachMessage(c.bytes, c.limit, [&](const FramedMessage&) { ++delivered; }), c.error)
            << c.name;
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

TEST(MessageBodies, RoundTrip) {
    const std::vector<uint8_t> state = {1, 2, 3};
    SpawnMessage spawn;
    spawn.objectId = 7;
    spawn.owner = 2;
    spawn.playerObject = true;
    spawn.destroyWithScene = true;
    spawn.hash = 0xABCDEF01;
    spawn.position = {1.0f, 2.0f, 3.0f};
    // The second behaviour has no variables at all; it must still be counted, or later behaviours
    // would shift to the wrong index.
    spawn.behaviours = {{VariableState{true, state}, VariableState{false, {}}}, {}};
    BufferWriter w;
    Encode(w, spawn);
    BufferReader r(w.Data());
    const SpawnMessage back = DecodeSpawn(r);
    EXPECT_EQ(back.objectId, 7u);
    EXPECT_EQ(back.owner, 2u);
    EXPECT_TRUE(back.playerObject);
    EXPECT_FALSE(back.sceneObject);
    EXPECT_TRUE(back.destroyWithScene);
    EXPECT_EQ(back.hash, 0xABCDEF01u);
    EXPECT_EQ(back.position.y, 2.0f);
    ASSERT_EQ(back.behaviours.size(), 2u);
    ASSERT_EQ(back.behaviours[0].size(), 2u);
    EXPECT_TRUE(back.behaviours[0][0].present);
    EXPECT_EQ(std::vector<uint8_t>(back.behaviours[0][0].bytes.begin(), back.behaviours[0][0].bytes.end()),
              state);
    EXPECT_FALSE(back.behaviours[0][1].present);

    SceneLoadCompletedMessage done{9, "Arena", LoadSceneMode::Single, {0, 2}, {3}};
    BufferWriter dw;
    Encode(dw, done);
    BufferReader dr(dw.Data());
    const auto doneBack = DecodeSceneLoadCompleted(dr);
    EXPECT_EQ(doneBack.sceneName, "Arena");
    EXPECT_EQ(doneBack.completed, (std::vector<ClientId>{0, 2}));
    EXPECT_EQ(doneBack.timedOut, (std::vector<ClientId>{3}));
}

TEST(MessageBodies, MalformedBodiesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        void (*decode)(BufferReader&);
    };
    // In the load case the name has length 1 and is 'A', which leaves 7 as the mode. In the list
    // case the count reads 65535 with no ids behind it.
    const std::vector<Case> cases = {
        {"approval cut short", {1, 0, 0}, [](BufferReader& r) { DecodeConnectionApproved(r); }},
        {"approval with trailing bytes",
         {1, 0, 0, 0, 0, 0, 0, 0, 9},
         [](BufferReader& r) { DecodeConnectionApproved(r); }},
        {"payload longer than the body",
         {9, 0, 0, 0, 1},
         [](BufferReader& r) { DecodeConnectionRequest(r); }},
        {"unknown load mode", {1, 0, 0, 0, 1, 0, 0, 0, 'A', 7}, [](BufferReader& r) { DecodeSceneLoad(r); }},
        {"client id list past the end",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0},
         [](BufferReader& r) { DecodeSceneLoadCompleted(r); }},
        {"spawn of object 0", std::vector<uint8_t>(60, 0), [](BufferReader& r) { DecodeSpawn(r); }},
        {"despawn cut short", {1, 2, 3}, [](BufferReader& r) { DecodeDespawn(r); }},
        {"call header cut short", {1, 0, 0, 0, 0, 0, 0, 0, 0}, [](BufferReader& r) { DecodeRemoteCall(r); }},
    };
    for (const Case& c : cases) {
        BufferReader r(c.bytes);
        EXPECT_THROW(c.decode(r), NetworkBufferException) << c.name;
    }
    // A pose that is not a number would poison the scene; it is refused.
    TransformStateMessage pose;
    // A non-zero id keeps the throw below from being about the id, which a spawn, for one, may not
    // leave at 0.
    pose.objectId = 1;
    pose.position.x = std::numeric_limits<float>::quiet_NaN();
    BufferWriter w;
    // Encoding stands outside the EXPECT_THROW: the writer accepts the value, and the refusal
    // belongs to the decoder.
    Encode(w, pose);
    BufferReader r(w.Data());
    EXPECT_THROW(DecodeTransformState(r), NetworkBufferException);
}

}  // namespace
