/*
 * Looks up texts by key in the current language's table, which is read through the AssetDatabase
 * on first use or when the language is set. Lookups go through EnsureLoaded first, and the _loaded
 * flag decides whether the file is read.
 */
#include "engine/assets/StringTable.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/core/Log.h"

namespace engine {

StringTable::StringTable(Application& app) : _app(app) {}

StringTable& StringTable::Current() { return Application::Require().Module<StringTable>(); }

void StringTable::SetLanguage(std::string language) {
    _language = std::move(language);
    _loaded = false;
    EnsureLoaded();
}

void StringTable::EnsureLoaded() {
    if (_loaded) return;
    // Set before reading, so a file that fails is not read and logged again at every lookup;
    // SetLanguage clears the flag to force a new read.
    _loaded = true;
    _entries.clear();
    _missing.clear();
    const std::string address = "localization/" + _language;
    try {
        const Json document = _app.Module<AssetDatabase>().ReadFile(address);
        // A document that is not an object gets end(), so one test covers both a wrong document
        // and a missing key.
        const auto entries = document.is_object() ? document.find("entries") : document.end();
        if (entries == document.end() || !entries->is_object())
            throw AssetException(address + ".json: expected an object with an \"entries\" object");
        for (const auto& [key, text] : entries->items()) {
            if (!text.is_string()) {
                Log::Warning("[localization] " + address + ".json: the text of '" + key +
                             "' is not a string; it is left out");
                continue;
            }
            _entries.emplace(key, text.get<std::string>());
        }
    } catch (...) {
        // An exception midway could leave some texts behind; clearing them keeps the table from
        // being half filled.
        _entries.clear();
        LogCurrentException("[localization] Loading the word table " + address);
    }
}

const std::string& StringTable::Get(std::string_view key) {
    EnsureLoaded();
    const std::string name(key);
    if (auto it = _entries.find(name); it != _entries.end()) return it->second;
    // Storing the bracketed text gives the returned reference an owner, and only the first miss
    // adds it and warns. References from Get last until the next load clears both maps.
    auto [missing, added] = _missing.try_emplace(name, "[" + name + "]");
    if (added) Log::Warning("[localization] No " + _language + " text for '" + name + "'");
    return missing->second;
}

bool StringTable::Contains(std::string_view key) {
    EnsureLoaded();
    return _entries.count(std::string(key)) > 0;
}

}  // namespace engine
