#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The player's graphics and control settings; the field names are the keys of the stored
// record under "settings.storage".
struct SettingsData {
    int32_t quality = 0;
    int32_t fps = 0;
    bool colorCorrection = false;
    bool interference = false;
    bool shadows = false;
    bool simpleSky = false;
    float sensitivity = 0.0f;

    friend bool operator==(const SettingsData&, const SettingsData&) = default;
};

// The stored JSON text: the seven keys in declaration order, floats in their shortest form
// that reads back the same.
std::string ToJson(const SettingsData& settings);

// Reads a stored JSON text. A field that is missing, of the wrong type, out of range or not
// finite keeps the value it has in `defaults`; text that is not a JSON object gives nothing
// and the reason in `error`.
std::optional<SettingsData> SettingsFromJson(const std::string& json, const SettingsData& defaults,
                                             std::string& error);

}  // namespace game
