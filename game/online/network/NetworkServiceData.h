#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// Where a session starts: directly on an address and port, or through the relay.
class NetworkServiceData : public engine::DataAsset {
public:
    bool localMode = false;
    std::string ip = "127.0.0.1";
    uint16_t port = 7777;
    std::string joinCode = "local";
    int32_t maxConnections = 3;

    ENGINE_FIELDS(NetworkServiceData, localMode, ip, port, joinCode, maxConnections)

    bool LocalMode() const { return localMode; }
    const std::string& LocalIP() const { return ip; }
    uint16_t LocalPort() const { return port; }
    const std::string& LocalJoinCode() const { return joinCode; }
    int32_t MaxConnections() const { return maxConnections; }
};

}  // namespace game
