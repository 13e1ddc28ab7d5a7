#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game/online/network/ConnectionPayload.h"
#include "game/online/network/DisconnectionReason.h"
#include "tests/fuzz/FuzzSupport.h"

using game::ConnectionPayload;
using game::DisconnectionReason;

// The input is what a client sent as its connection payload, and also what a host could send
// as a disconnect reason: both are read without trust.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto payload = ConnectionPayload::FromBytes(std::span<const uint8_t>(data, size));
    if (payload) {
        // What was accepted writes back to bytes that read the same record.
        const auto again = ConnectionPayload::FromBytes(payload->ToBytes());
        FUZZ_CHECK(again.has_value() && *again == *payload, "a payload changed on a round trip");
    }
    const DisconnectionReason reason = game::DisconnectionReasonFromText(fuzz::AsText(data, size));
    FUZZ_CHECK(reason == DisconnectionReason::None || reason == DisconnectionReason::HostEndedSession ||
                   reason == DisconnectionReason::GameplayFinished,
               "a reason outside the enumeration from " + fuzz::Hex(fuzz::AsText(data, size)));
    if (reason != DisconnectionReason::None)
        FUZZ_CHECK(game::DisconnectionReasonFromText(game::DisconnectionReasonToText(reason)) == reason,
                   "a reason changed on a round trip");
    return 0;
}
