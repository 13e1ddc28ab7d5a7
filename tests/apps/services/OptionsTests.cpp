/*
 * Feeds argument lists to services::ParseServerOptions and checks both outcomes: a good list must
 * fill the matching fields, and a bad one must yield no options and leave the reason in the error
 * string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerOptions.h"

namespace {

TEST(ServerOptions, ReadsEveryFlagAndRefusesBadOnesWithAReason) {
    std::string error;
    const auto options = services::ParseServerOptions(
        {"--port", "0", "--data-dir", "/tmp/x", "--lobby-ttl", "30", "--max-members", "4", "--rate", "7"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->httpPort, 0);
    // No relay flag is passed, so the port stays empty while relayAddress below has its default.
    EXPECT_FALSE(options->relayPort.has_value());
    // The flag counts seconds and the field milliseconds, so 30 becomes 30'000.
    EXPECT_EQ(options->limits.lobbyLifetimeMs, 30'000);
    EXPECT_EQ(options->limits.maxLobbyMembers, 4);
    EXPECT_EQ(options->limits.requestsPerSecond, 7.0);
    EXPECT_EQ(options->relayAddress, "127.0.0.1");

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Bad> cases = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "70000"}, "--port needs a whole number from 0 to 65535"},
        {{"--lobby-ttl", "0"}, "--lobby-ttl needs a whole number"},
        {{"--rate", "fast"}, "--rate needs a whole number"},
        {{"--data-dir", ""}, "--data-dir needs a directory"},
        {{"--bogus"}, "unknown argument '--bogus'"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(services::ParseServerOptions(c.args, why)) << c.message;
        // A substring match, so the message may say more than the expected text.
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
    }
}

}  // namespace
