#pragma once

#include <cstdint>

namespace game {

// Fixed values of the online session.
struct NetworkConstants {
    // Seconds a client waits for its connection after joining the relay allocation.
    static constexpr float RelayConnectionTimeout = 40.0f;
    // Seconds the host waits for the lobby's players to connect before it loads the network scene.
    static constexpr float RoomWaitTimeout = 45.0f;
    // Seconds between lobby polls.
    static constexpr float RoomPoolRate = 5.0f;
    // Extra seconds at the end of the shutdown routine.
    static constexpr float ShutdownDelay = 1.2f;
    // The largest connection payload the host approves, in bytes.
    static constexpr int32_t MaxPayloadSize = 1024;
};

}  // namespace game
