#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ServicesCore.h"

namespace services {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int httpPort = 7780;
    // Defaults to the HTTP port (TCP and UDP do not collide); 0 picks a free one.
    std::optional<int> relayPort;
    // The address allocations tell peers to reach the relay at (default: host).
    std::string relayAddress;
    std::filesystem::path dataDirectory = "services-data";
    Limits limits;
    size_t relayMaxPayload = 16 * 1024;
    bool showHelp = false;
};

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
std::string ServerUsage();

}  // namespace services
