/*
 * Gives the rest of the game named access to localized text. The Get overloads do the lookup; the
 * named dialog texts are thin wrappers that fix the WordIDs and, for the two connection failures,
 * pass the error text on as a parameter. The achievement functions return a WordIDs rather than a
 * string, so the caller still has to translate the result, for example through Get.
 */
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CompositeFormat.h"
#include "game/core/localization/WordIDs.h"

namespace game {

// The game's way into the word table: the text of a key, with its placeholders filled, the
// canned dialog texts, and the random achievement words of the online results.
class Ln {
public:
    // These lists are filled during static initialization in another translation unit, so the
    // initializer of a global elsewhere can't rely on finding them ready.
    static const std::vector<WordIDs> AchieveProfitable;
    static const std::vector<WordIDs> AchieveAdrenaline;
    static const std::vector<WordIDs> AchieveSpender;
    static const std::vector<WordIDs> AchieveDead;
    static const std::vector<WordIDs> AchieveImmortal;
    static const std::vector<WordIDs> AchieveSpectator;
    static const std::vector<WordIDs> AchieveSupport;

    static std::string Get(WordIDs word);
    static std::string Get(WordIDs word, std::span<const engine::TextArg> parameters);
    // Lets a caller write the arguments in braces, as AlertUnableToJoinHost does with {error},
    // without building a span first.
    static std::string Get(WordIDs word, std::initializer_list<engine::TextArg> parameters);
    // The lookup the WordIDs overload ends in; call it directly when the key is only known as a
    // string.
    static std::string Get(std::string_view word);
    static std::string Get(std::string_view word, std::span<const engine::TextArg> parameters);

    // This text and the next are fixed English and never touch the string table, so they don't
    // follow the current language.
    static std::string ErrorUnknown() { return "Unknown Error"; }
    static std::string ErrorHostIsUnavailable() { return "Host is unavailable"; }
    static std::string Alert() { return Get(WordIDs::title_alert); }
    static std::string Warning() { return Get(WordIDs::title_warning); }
    static std::string AlertHostLeaveRoom() { return Get(WordIDs::alert_host_leave_room); }
    static std::string AlertHostIsLonely() { return Get(WordIDs::alert_host_lonely); }
    static std::string WarningHostLeaveRoom() { return Get(WordIDs::warning_host_leave_room); }
    static std::string WarningHostPlayGame() { return Get(WordIDs::warning_host_play_game); }
    static std::string AlertHostCheckInputs() { return Get(WordIDs::alert_host_check_inputs); }
    static std::string AlertClientCheckInputs() { return Get(WordIDs::alert_client_check_inputs); }
    // The error goes in as the first parameter, placeholder {0} of the table's text, and is not
    // translated itself.
    static std::string AlertUnableToJoinHost(const std::string& error) {
        return Get(WordIDs::alert_unable_to_connect, {error});
    }
    static std::string AlertUnableToCreateHost(const std::string& error) {
        return Get(WordIDs::alert_unable_create_host, {error});
    }

    // Each call draws again, so a caller that shows the same word in several places must keep the
    // returned id.
    static WordIDs AchieveProfitableWord() { return GetRandomAchievementWord(AchieveProfitable); }
    static WordIDs AchieveAdrenalineWord() { return GetRandomAchievementWord(AchieveAdrenaline); }
    static WordIDs AchieveSpenderWord() { return GetRandomAchievementWord(AchieveSpender); }
    static WordIDs AchieveDeadWord() { return GetRandomAchievementWord(AchieveDead); }
    static WordIDs AchieveImmortalWord() { return GetRandomAchievementWord(AchieveImmortal); }
    static WordIDs AchieveSpectatorWord() { return GetRandomAchievementWord(AchieveSpectator); }
    static WordIDs AchieveSupportWord() { return GetRandomAchievementWord(AchieveSupport); }

    // An entry at a uniformly random index, drawn from the application's seeded random source;
    // an empty list gives achieve_support_01.
    static WordIDs GetRandomAchievementWord(const std::vector<WordIDs>& list);
};

}  // namespace game
