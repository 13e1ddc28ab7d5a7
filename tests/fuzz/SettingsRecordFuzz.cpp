#include <cstddef>
#include <cstdint>
#include <string>

#include "game/core/settings/SettingsData.h"
#include "tests/fuzz/FuzzSupport.h"

// The stored settings record as a damaged or hand-edited store would hold it. Whatever it
// reads must write back to text that reads as the same record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::AsText(data, size);
    const game::SettingsData defaults{1, 30, true, false, true, false, 0.25f};
    std::string error;
    const auto record = game::SettingsFromJson(text, defaults, error);
    if (!record) {
        FUZZ_CHECK(!error.empty(), "a refused record gave no reason");
        return 0;
    }
    const std::string written = game::ToJson(*record);
    std::string again;
    const auto reread = game::SettingsFromJson(written, game::SettingsData{}, again);
    FUZZ_CHECK(reread.has_value(), "the written record does not read back: " + again);
    FUZZ_CHECK(*reread == *record, "the record changed on a round trip: " + written);
    return 0;
}
