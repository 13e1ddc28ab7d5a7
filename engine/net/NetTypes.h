#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/math/Types.h"

namespace engine::net {

// A peer's id in a session. The host is client 0 of its own session; remote clients get
// 1, 2, ... in the order they were approved.
using ClientId = uint64_t;
inline constexpr ClientId ServerClientId = 0;

// The id of a spawned network object, the same on every peer; 0 stands for none.
using NetworkObjectId = uint64_t;
inline constexpr NetworkObjectId NoNetworkObject = 0;

// The two streams of every connection: reliable and in order (spawns, variables, remote
// calls, scene events) and unreliable, newest-wins (poses).
enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };
inline constexpr uint8_t ChannelCount = 2;

// Raised by BufferReader when a read would pass the end of its data, and by BufferWriter
// when a write would pass its limit.
class NetworkBufferException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// What the host is asked when a connection arrives (its own local client included).
struct ConnectionApprovalRequest {
    std::vector<uint8_t> Payload;
    ClientId ClientNetworkId = 0;
    // The player id the transport vouches for (a relay checks it); empty on direct connections.
    std::string VerifiedPlayerId;
};

// The answer the approval subscribers fill in; the network manager acts on it when they return.
struct ConnectionApprovalResponse {
    bool Approved = false;
    bool CreatePlayerObject = false;
    // Sent to a refused client, which reads it as its disconnect reason.
    std::string Reason;
    std::optional<Vector3> Position;
    std::optional<Quaternion> Rotation;
};

enum class LoadSceneMode : uint8_t { Single = 0, Additive = 1 };

enum class SceneEventProgressStatus : uint8_t {
    Started,
    SceneNotAllowed,
    SceneEventInProgress,
    NotServer,
    InvalidSceneName,
    SceneManagementNotEnabled,
};

}  // namespace engine::net

namespace engine {
class TypeRegistry;
namespace net {
// Makes the library's components readable from scene and template files.
void RegisterNetTypes(TypeRegistry& registry);
}  // namespace net
}  // namespace engine
