/*
 * Turns the settings record into JSON text and back. Reading is strict about the whole and lenient
 * about the parts: text that is too long, malformed or not an object is refused with an error,
 * while a missing or unsuitable field keeps its default.
 */
#include "game/core/settings/SettingsData.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/math/Math.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// A float written as the double its shortest text names, so that 0.251 is stored as 0.251
// and not as the double nearest the float.
double ShortestAsDouble(float value) {
    const std::string text = engine::FormatFloat(value);
    double out = 0.0;
    // from_chars ignores the locale, so the decimal point is read the same on every machine.
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

// Far above the seven fields' needs; bounds the parser's and the document's depth.
constexpr size_t MaxRecordBytes = 4096;

void ReadInt(const Json& json, const char* key, int32_t& out) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return;
    // Read as 64 bits so that 3000000000 is seen to be out of range and skipped rather than
    // narrowed. A value written as 60.0 is no integer to the parser and is skipped earlier.
    const int64_t v = it->get<int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int32_t>(v);
}

void ReadBool(const Json& json, const char* key, bool& out) {
    const auto it = json.find(key);
    if (it != json.end() && it->is_boolean()) out = it->get<bool>();
}

void ReadFloat(const Json& json, const char* key, float& out) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return;
    const double v = it->get<double>();
    // Converting a double beyond the float range is undefined, so 1e39 leaves the field as it was.
    if (std::isfinite(v) && std::fabs(v) <= 3.4028234663852886e38) out = static_cast<float>(v);
}

}  // namespace

std::string ToJson(const SettingsData& s) {
    Json json = Json::object();
    json["quality"] = s.quality;
    json["fps"] = s.fps;
    json["colorCorrection"] = s.colorCorrection;
    json["interference"] = s.interference;
    json["shadows"] = s.shadows;
    json["simpleSky"] = s.simpleSky;
    // JSON has no NaN or infinity; the library would write null, which ReadFloat skips. Writing 0
    // keeps the field a number.
    json["sensitivity"] = std::isfinite(s.sensitivity) ? ShortestAsDouble(s.sensitivity) : 0.0;
    return json.dump();
}

std::optional<SettingsData> SettingsFromJson(const std::string& text, const SettingsData& defaults,
                                             std::string& error) {
    // Checked before parsing, so an oversized text is never parsed: 4096 bytes pass, 4097 do not.
    if (text.size() > MaxRecordBytes) {
        error = "the record is " + std::to_string(text.size()) + " bytes, more than " +
                std::to_string(MaxRecordBytes);
        return std::nullopt;
    }
    // With exceptions off, bad input comes back as a discarded value, which is tested next.
    const Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        error = "the record is not valid JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = "the record is not a JSON object";
        return std::nullopt;
    }
    // Starting from the defaults lets each reader simply leave its field alone. With {"fps": 60,
    // "shadows": 1} only fps changes, because 1 is not a boolean.
    SettingsData s = defaults;
    ReadInt(json, "quality", s.quality);
    ReadInt(json, "fps", s.fps);
    ReadBool(json, "colorCorrection", s.colorCorrection);
    ReadBool(json, "interference", s.interference);
    ReadBool(json, "shadows", s.shadows);
    ReadBool(json, "simpleSky", s.simpleSky);
    ReadFloat(json, "sensitivity", s.sensitivity);
    return s;
}

}  // namespace game
