/*
 * Checks the texts the game shows: formatted values, the word ids with their keys, the random
 * achievement words, and what appears when the string table is broken. Tests that need a table of
 * their own write it to the harness before the first lookup; the others use the table the harness
 * comes with. A missing text does not fail: the key appears in square brackets and the log says
 * why, so both the returned text and the log are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/StringTable.h"
#include "game/core/localization/Ln.h"
#include "game/core/localization/LnExtensions.h"
#include "game/core/localization/LnFormat.h"
#include "harness/GameHarness.h"

namespace {

using game::Ln;
using game::LnFormat;
using game::WordIDs;

// A word table whose texts show exactly what was filled in.
const char* kTable = R"json({"language": "English", "entries": {
  "stats_weight": "W{0}", "stats_income": "I{0}", "title_level_num": "L{0}",
  "notice_adrenaline_full": "A{0}/{1}", "title_duty": "Du{0}", "title_days_left": "Dl{0}",
  "value_days": "Dv{0}", "title_day": "D{0}", "title_score": "S{0}:{1}",
  "alert_unable_to_connect": "C({0})", "title_alert": "Alert"}})json";

TEST(LnFormat, EveryFormatWritesWhatThePlayerSees) {
    harness::GameHarness h;
    h.assets.Write("localization/English", kTable);
    // Percentages and current values round up: 42.1 gives 43, 99.01 gives 100, 0.5 gives 1. A NaN
    // percentage becomes 0 and infinity stops at the largest int. Full adrenaline puts one rounded
    // value in both places, so 2.2 gives 3/3. Grades run from 1 for E to 5 for A, and numbers
    // outside the tested range, such as 6 or -1, give X. The letter before each value shows which
    // table entry was used.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {LnFormat::Percents(42.1f), "43%"},
        {LnFormat::Percents(0.0f), "0%"},
        {LnFormat::Percents(99.01f), "100%"},
        {LnFormat::Percents(std::numeric_limits<float>::quiet_NaN()), "0%"},
        {LnFormat::Percents(std::numeric_limits<float>::infinity()), "2147483647%"},
        {LnFormat::Time(7, 5), "<mspace=0.56em>07</mspace> : <mspace=0.56em>05</mspace>"},
        {LnFormat::Time(0, 0), "<mspace=0.56em>00</mspace> : <mspace=0.56em>00</mspace>"},
        {LnFormat::Time(23, 59), "<mspace=0.56em>23</mspace> : <mspace=0.56em>59</mspace>"},
        {LnFormat::Quota(120, 300), "120/300"},
        {LnFormat::Money(150), "150$"},
        {LnFormat::CurrentMaxIntValues(2.1f, 3.0f), "3<color=#FFF2B6>/3</color>"},
        {LnFormat::CurrentMaxIntValues(0.5f, 100.0f), "1<color=#FFF2B6>/100</color>"},
        {LnFormat::FullAdrenaline(2.2f), "A3/3"},
        {LnFormat::Weight(12.5f), "W12.5"},
        {LnFormat::Income(80), "I80"},
        {LnFormat::LevelNum(2), "L2"},
        {LnFormat::Duty(3), "Du3"},
        {LnFormat::DaysLeft(1), "Dl1"},
        {LnFormat::DaysValue(4), "Dv4"},
        {LnFormat::Day(2), "D2"},
        {LnFormat::GradeScore(500, 5), "S500:A"},
        {LnFormat::GradeScore(500, 1), "S500:E"},
        {LnFormat::GradeScore(500, 6), "S500:X"},
        {LnFormat::GradeScore(500, -1), "S500:X"},
        {LnFormat::Place(1), "1."},
        {LnFormat::EventStatLevel("oxygen", 2), "oxygen_2"},
        {LnFormat::Error("boom"), "Error: boom"},
        {Ln::AlertUnableToJoinHost("Host is unavailable"), "C(Host is unavailable)"},
        {Ln::Alert(), "Alert"},
        {Ln::ErrorUnknown(), "Unknown Error"},
        {game::Translation(WordIDs::title_alert), "Alert"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
    // A key the table lacks shows as itself, and is reported.
    EXPECT_EQ(Ln::Get(WordIDs::button_play), "[button_play]");
    EXPECT_TRUE(h.log->Contains(engine::LogLevel::Warning, "button_play"));
}

TEST(WordIDs, ValuesAreFixedAndTheWordTableHasATextForEveryKey) {
    // The values travel on the wire: a few pinned at both ends and in the middle.
    EXPECT_EQ(static_cast<int>(WordIDs::button_play), 0);
    EXPECT_EQ(static_cast<int>(WordIDs::title_survival_record), 49);
    EXPECT_EQ(static_cast<int>(WordIDs::title_score), 114);
    EXPECT_EQ(static_cast<int>(WordIDs::phrase_run), 136);
    EXPECT_EQ(static_cast<int>(WordIDs::description_online_rate), 141);
    EXPECT_EQ(game::WordIDsCount, 142);
    // 142 is the count itself and so the first number past the last id, 141. It is rejected as an
    // id and has an empty key.
    EXPECT_FALSE(game::IsWordID(142));
    EXPECT_FALSE(game::IsWordID(-1));
    EXPECT_EQ(game::ToKey(static_cast<WordIDs>(142)), "");

    // No table is written here, so the loop below checks the game's own English texts.
    harness::GameHarness h;
    auto& table = engine::StringTable::Current();
    std::set<std::string> keys;
    for (int32_t i = 0; i < game::WordIDsCount; ++i) {
        const auto word = static_cast<WordIDs>(i);
        const std::string key(game::ToKey(word));
        // Each id has to survive the trip to its key and back.
        EXPECT_EQ(game::WordIDsFromKey(key), word);
        // The insert reports false for a key seen before, which catches two ids sharing one text.
        EXPECT_TRUE(keys.insert(key).second) << key;
        EXPECT_TRUE(table.Contains(key)) << "no English text for " << key;
        EXPECT_FALSE(Ln::Get(word).empty()) << key;
    }
    // A missing key is logged as a warning when looked up, so a count of zero confirms that each
    // lookup above found its text.
    EXPECT_EQ(h.log->Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(h.log->Count(engine::LogLevel::Error), 0u);
}

TEST(Ln, AchievementWordsComeFromTheirOwnList) {
    harness::GameHarness h;
    // Pairs each draw function with the list it must draw from, so a function wired to another
    // achievement's list would be caught.
    const std::vector<std::pair<WordIDs (*)(), const std::vector<WordIDs>*>> lists = {
        {&Ln::AchieveProfitableWord, &Ln::AchieveProfitable},
        {&Ln::AchieveAdrenalineWord, &Ln::AchieveAdrenaline},
        {&Ln::AchieveSpenderWord, &Ln::AchieveSpender},
        {&Ln::AchieveDeadWord, &Ln::AchieveDead},
        {&Ln::AchieveImmortalWord, &Ln::AchieveImmortal},
        {&Ln::AchieveSpectatorWord, &Ln::AchieveSpectator},
        {&Ln::AchieveSupportWord, &Ln::AchieveSupport},
    };
    for (const auto& [draw, list] : lists) {
        std::set<WordIDs> seen;
        // With three words and even draws, the chance of missing one in 200 tries is negligible,
        // so the count below does not fail by luck.
        for (int i = 0; i < 200; ++i) {
            const WordIDs word = draw();
            EXPECT_NE(std::find(list->begin(), list->end(), word), list->end());
            seen.insert(word);
        }
        EXPECT_EQ(seen.size(), 3u);  // every entry can come up
    }
    EXPECT_EQ(Ln::AchieveSpender.front(), WordIDs::achieve_cash_01);
    // An empty list has nothing to draw from and yields this fixed word instead of failing.
    EXPECT_EQ(Ln::GetRandomAchievementWord({}), WordIDs::achieve_support_01);
}

TEST(StringTable, AnUnreadableTableLeavesKeysShowingAndSaysWhy) {
    // Three depths of damage: text that does not parse, valid JSON without entries, and entries of
    // the wrong type.
    const std::vector<std::pair<const char*, const char*>> broken = {
        {"not json", "{"},
        {"no entries", R"({"language": "English"})"},
        {"entries not an object", R"({"entries": []})"},
    };
    for (const auto& [name, text] : broken) {
        SCOPED_TRACE(name);
        // A new harness for each case, so that an error logged by an earlier one cannot satisfy
        // the log check.
        harness::GameHarness h;
        h.assets.Write("localization/English", text);
        EXPECT_EQ(Ln::Get(WordIDs::title_alert), "[title_alert]");
        EXPECT_TRUE(h.log->Contains(engine::LogLevel::Error, "localization/English"));
    }
    harness::GameHarness h;
    // One bad entry costs just itself: the number under title_alert is reported and its key shown,
    // while title_warning in the same table still works.
    h.assets.Write("localization/English", R"({"entries": {"title_alert": 5, "title_warning": "Warning"}})");
    EXPECT_EQ(Ln::Warning(), "Warning");
    EXPECT_EQ(Ln::Alert(), "[title_alert]");
    EXPECT_TRUE(h.log->Contains(engine::LogLevel::Warning, "'title_alert' is not a string"));
}

}  // namespace
