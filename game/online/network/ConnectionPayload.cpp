#include "game/online/network/ConnectionPayload.h"

#include <nlohmann/json.hpp>

namespace game {

std::vector<uint8_t> ConnectionPayload::ToBytes() const {
    nlohmann::ordered_json json;
    json["id"] = id;
    json["name"] = name;
    // Replaces malformed UTF-8 rather than throwing: a nickname is typed by the player.
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return {text.begin(), text.end()};
}

std::optional<ConnectionPayload> ConnectionPayload::FromBytes(std::span<const uint8_t> bytes) {
    // The parser checks the UTF-8 of every string it reads.
    const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto id = json.find("id");
    const auto name = json.find("name");
    if (id == json.end() || name == json.end() || !id->is_string() || !name->is_string()) return std::nullopt;
    return ConnectionPayload{id->get<std::string>(), name->get<std::string>()};
}

}  // namespace game
