#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Why the host ended a client's connection; travels as the disconnect-reason text.
enum class DisconnectionReason : int32_t {
    None = -1,
    HostEndedSession = 0,
    GameplayFinished = 1,
};

// The reason as its text on the wire: the JSON form of the bare value ("0").
std::string DisconnectionReasonToText(DisconnectionReason reason);
// A missing, empty or unreadable text, or a value that is no reason, reads as None.
DisconnectionReason DisconnectionReasonFromText(std::string_view text);

}  // namespace game
