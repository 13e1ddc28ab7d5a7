#pragma once

#include <string>

#include "engine/online/OnlineTypes.h"

namespace game {

// The local player's identity in a lobby: its nickname and signed-in player id.
class RoomPlayer {
public:
    static constexpr const char* KeyName = "Name";

    explicit RoomPlayer(std::string name) : _name(std::move(name)) {}

    const std::string& GetName() const { return _name; }
    const std::string& GetId() const { return _id; }
    void SetId(std::string id) { _id = std::move(id); }

    // The lobby member record: this id, and the nickname under "Name", visible to the members.
    engine::online::LobbyPlayer CreatePlayer() const {
        engine::online::LobbyPlayer player;
        player.id = _id;
        player.data[KeyName] = engine::online::DataObject{engine::online::Visibility::Member, _name};
        return player;
    }

private:
    std::string _name;
    std::string _id;
};

}  // namespace game
