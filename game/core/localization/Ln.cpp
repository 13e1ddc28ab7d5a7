/*
 * Resolves words to display text and picks random achievement words. A Get by WordIDs turns the id
 * into its string key with ToKey and continues in the overload for string keys, so lookups end at
 * the string table that is current at the time of the call. The overloads with parameters pass the
 * text found there to FormatComposite. No text is cached here.
 */
#include "game/core/localization/Ln.h"

#include "engine/assets/StringTable.h"
#include "engine/core/Random.h"

namespace game {

const std::vector<WordIDs> Ln::AchieveProfitable = {
    WordIDs::achieve_profitable_01, WordIDs::achieve_profitable_02, WordIDs::achieve_profitable_03};
const std::vector<WordIDs> Ln::AchieveAdrenaline = {
    WordIDs::achieve_adrenaline_01, WordIDs::achieve_adrenaline_02, WordIDs::achieve_adrenaline_03};
const std::vector<WordIDs> Ln::AchieveSpender = {WordIDs::achieve_cash_01, WordIDs::achieve_cash_02,
                                                 WordIDs::achieve_cash_03};
const std::vector<WordIDs> Ln::AchieveDead = {WordIDs::achieve_dead_01, WordIDs::achieve_dead_02,
                                              WordIDs::achieve_dead_03};
const std::vector<WordIDs> Ln::AchieveImmortal = {WordIDs::achieve_immortal_01, WordIDs::achieve_immortal_02,
                                                  WordIDs::achieve_immortal_03};
const std::vector<WordIDs> Ln::AchieveSpectator = {
    WordIDs::achieve_spectator_01, WordIDs::achieve_spectator_02, WordIDs::achieve_spectator_03};
const std::vector<WordIDs> Ln::AchieveSupport = {WordIDs::achieve_support_01, WordIDs::achieve_support_02,
                                                 WordIDs::achieve_support_03};

std::string Ln::Get(WordIDs word) { return Get(ToKey(word)); }

std::string Ln::Get(WordIDs word, std::span<const engine::TextArg> parameters) {
    return Get(ToKey(word), parameters);
}

// The span only views the braced list's array, which lives until the caller's full expression
// ends; that is long enough because the text is built before this returns.
std::string Ln::Get(WordIDs word, std::initializer_list<engine::TextArg> parameters) {
    return Get(word, std::span<const engine::TextArg>(parameters.begin(), parameters.size()));
}

std::string Ln::Get(std::string_view word) { return engine::StringTable::Current().Get(word); }

std::string Ln::Get(std::string_view word, std::span<const engine::TextArg> parameters) {
    return engine::FormatComposite(engine::StringTable::Current().Get(word), parameters);
}

WordIDs Ln::GetRandomAchievementWord(const std::vector<WordIDs>& list) {
    if (list.empty()) return WordIDs::achieve_support_01;
    // The bound passed is the size itself, so a list of three words needs an index of 0, 1 or 2.
    const int32_t index = engine::Random::Current().Range(0, static_cast<int32_t>(list.size()));
    return list[static_cast<size_t>(index)];
}

}  // namespace game
