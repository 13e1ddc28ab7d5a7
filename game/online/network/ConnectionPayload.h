#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// What a client sends with its connection request: its signed-in player id and nickname.
struct ConnectionPayload {
    std::string id;
    std::string name;

    // UTF-8 JSON text {"id": ..., "name": ...}, members in that order.
    std::vector<uint8_t> ToBytes() const;
    // Empty when the bytes are not UTF-8 JSON holding the two strings.
    static std::optional<ConnectionPayload> FromBytes(std::span<const uint8_t> bytes);

    friend bool operator==(const ConnectionPayload&, const ConnectionPayload&) = default;
};

}  // namespace game
