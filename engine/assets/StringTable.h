#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Application.h"

namespace engine {

// The texts of one language by key, read from the asset file "localization/<Language>":
//   {"language": "English", "entries": {"button_play": "Play", ...}}
// One per application; loaded on first use. A key without a text reads as the key itself in
// brackets, so a missing text shows on screen instead of an empty label, and is logged once.
class StringTable {
public:
    static constexpr const char* DefaultLanguage = "English";

    explicit StringTable(Application& app);

    static StringTable& Current();

    // Loads the language's file at once; on a problem the table stays empty and the problem
    // is logged (texts then read as their keys).
    void SetLanguage(std::string language);
    const std::string& Language() const { return _language; }

    // The text of `key`, or "[key]" when the table has none.
    const std::string& Get(std::string_view key);
    bool Contains(std::string_view key);

private:
    void EnsureLoaded();

    Application& _app;
    std::string _language = DefaultLanguage;
    bool _loaded = false;
    std::unordered_map<std::string, std::string> _entries;
    std::unordered_map<std::string, std::string> _missing;
};

}  // namespace engine
