/*
 * Converts a disconnection reason to and from a JSON number, such as 1 for GameplayFinished.
 * Reading never fails outright, since text that matches no reason becomes None.
 */
#include "game/online/network/DisconnectionReason.h"

#include <nlohmann/json.hpp>

namespace game {

std::string DisconnectionReasonToText(DisconnectionReason reason) {
    return nlohmann::json(static_cast<int32_t>(reason)).dump();
}

DisconnectionReason DisconnectionReasonFromText(std::string_view text) {
    if (text.empty()) return DisconnectionReason::None;
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    // Only whole numbers pass: 0 reads as HostEndedSession, but 0.0 or a quoted "0" reads as None.
    if (parsed.is_discarded() || !parsed.is_number_integer()) return DisconnectionReason::None;
    // Kept at 64 bits so that 4294967296 is not cut down to 0 and taken for HostEndedSession.
    const int64_t value = parsed.get<int64_t>();
    switch (value) {
        case static_cast<int64_t>(DisconnectionReason::HostEndedSession):
            return DisconnectionReason::HostEndedSession;
        case static_cast<int64_t>(DisconnectionReason::GameplayFinished):
            return DisconnectionReason::GameplayFinished;
        default:
            return DisconnectionReason::None;
    }
}

}  // namespace game
