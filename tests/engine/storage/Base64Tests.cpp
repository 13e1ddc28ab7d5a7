/*
 * Checks Base64 encoding and decoding against fixed vectors, generated round trips and malformed
 * text. Decoding is strict and reports failure through its return value, writing its output
 * argument on success alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/Base64.h"

namespace engine::storage {
namespace {

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // Both extra characters and every bit of the top of the alphabet.
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64Encode(bytes), text);
        // Starting from junk shows that decoding replaces the old contents, even when the decoded
        // result is empty.
        std::string decoded = "junk";
        ASSERT_TRUE(Base64Decode(text, decoded));
        EXPECT_EQ(decoded, bytes);
    }
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        std::string decoded;
        ASSERT_TRUE(Base64Decode(Base64Encode(bytes), decoded)) << i;
        ASSERT_EQ(decoded, bytes) << i;
        // Since 37 is odd, 256 consecutive steps produce all byte values (11, 48, 85, ...). The
        // check runs before the append, so lengths 0 to 299 are covered.
        bytes += static_cast<char>(i * 37 + 11);
    }
}

TEST(Base64, RejectsMalformedTextAndLeavesOutputUntouched) {
    // In "Zh==" the h is 33, binary 100001, and its low four bits lie beyond the one decoded byte.
    // The valid "Zg==" has g, 32, which leaves those bits zero.
    const std::pair<const char*, std::string> rejected[] = {
        {"length 1", "Z"},
        {"length 3", "Zm9"},
        {"length 5", "Zm9vY"},
        {"missing padding", "Zg"},
        {"url-safe alphabet", "-_-_"},
        {"space inside", "Zm 9v"},
        {"line break", "Zm9v\nYmFy"},
        {"trailing newline", "Zm9v\n"},
        {"padding in the middle", "Zg==Zm9v"},
        {"padding before data", "=Zm9"},
        {"three padding", "Z==="},
        {"only padding", "===="},
        {"padding then data", "Zg=a"},
        {"nonzero bits under two pads", "Zh=="},
        {"nonzero bits under one pad", "Zm9="},
        {"non-ASCII", "Zm9\xc3\xa9"},
        {"NUL byte", std::string("Zm\0v", 4)},
    };
    for (const auto& [name, text] : rejected) {
        SCOPED_TRACE(name);
        std::string out = "untouched";
        EXPECT_FALSE(Base64Decode(text, out));
        EXPECT_EQ(out, "untouched");
    }
}

}  // namespace
}  // namespace engine::storage
