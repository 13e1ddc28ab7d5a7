/*
 * Turns game numbers into display strings along two paths. Texts containing words come from the
 * string table through Ln::Get, with the numbers as parameters; purely symbolic forms such as
 * money, quota and clock time use format patterns written here. Float amounts shown as whole
 * numbers are rounded up first, so a small positive remainder never reads as zero.
 */
#include "game/core/localization/LnFormat.h"

#include "engine/core/CompositeFormat.h"
#include "engine/math/Math.h"
#include "game/core/localization/Ln.h"

namespace game {

namespace {

// The ceiling as a 32-bit integer, saturating (NaN gives 0) rather than undefined.
int32_t Up(float value) { return engine::Mathf::CeilToInt(value); }

}  // namespace

// Entry 0 must stay, because GradeLetter falls back to it and at(0) would throw without it.
const std::map<int32_t, std::string> LnFormat::Grades = {{0, "X"}, {1, "E"}, {2, "D"},
                                                         {3, "C"}, {4, "B"}, {5, "A"}};

// Returns a reference into the static map, so it stays valid after the call. Grade 4 gives "B"; 9
// or -1 gives "X".
const std::string& LnFormat::GradeLetter(int32_t grade) {
    const auto it = Grades.find(grade);
    return it != Grades.end() ? it->second : Grades.at(0);
}

std::string LnFormat::Error(const std::string& message) { return "Error: " + message; }
std::string LnFormat::Error(const std::exception& exception) { return Error(std::string(exception.what())); }
std::string LnFormat::Weight(float value) { return Ln::Get(WordIDs::stats_weight, {value}); }
std::string LnFormat::Income(int32_t value) { return Ln::Get(WordIDs::stats_income, {value}); }
std::string LnFormat::LevelNum(int32_t value) { return Ln::Get(WordIDs::title_level_num, {value}); }
std::string LnFormat::Money(int32_t value) { return engine::FormatComposite("{0}$", {value}); }

// With current 41.2 and max 100 the result is "42<color=#FFF2B6>/100</color>": only the slash and
// the maximum are tinted.
std::string LnFormat::CurrentMaxIntValues(float current, float max) {
    return engine::FormatComposite("{0}<color=#FFF2B6>/{1}</color>", {Up(current), Up(max)});
}

// Both parameters are the maximum, since at full adrenaline the current value equals it.
std::string LnFormat::FullAdrenaline(float max) {
    return Ln::Get(WordIDs::notice_adrenaline_full, {Up(max), Up(max)});
}

// The value is already in percent and is not multiplied by 100: 41.2 gives "42%", while 0.5 gives
// "1%".
std::string LnFormat::Percents(float value) { return engine::FormatComposite("{0}%", {Up(value)}); }

std::string LnFormat::EventStatLevel(const std::string& stats, int32_t level) {
    return engine::FormatComposite("{0}_{1}", {stats, level});
}

std::string LnFormat::Time(int32_t hours, int32_t minutes) {
    std::string text;
    TimeInto(text, hours, minutes);
    return text;
}

// Both numbers are padded to two digits, so 7 and 5 show as 07 : 05. The mspace tags give the
// digits one fixed width, which keeps a running clock from shifting sideways.
void LnFormat::TimeInto(std::string& out, int32_t hours, int32_t minutes) {
    engine::FormatCompositeInto(out, "<mspace=0.56em>{0:00}</mspace> : <mspace=0.56em>{1:00}</mspace>",
                                {hours, minutes});
}

std::string LnFormat::Quota(int32_t current, int32_t max) {
    return engine::FormatComposite("{0}/{1}", {current, max});
}

std::string LnFormat::Duty(int32_t days) { return Ln::Get(WordIDs::title_duty, {days}); }
std::string LnFormat::DaysLeft(int32_t days) { return Ln::Get(WordIDs::title_days_left, {days}); }
std::string LnFormat::DaysValue(int32_t days) { return Ln::Get(WordIDs::value_days, {days}); }
std::string LnFormat::Day(int32_t day) { return Ln::Get(WordIDs::title_day, {day}); }

// The grade goes in as its letter, so the table's text receives the profit as {0} and, for grade
// 5, "A" as {1}.
std::string LnFormat::GradeScore(int32_t profit, int32_t grade) {
    return Ln::Get(WordIDs::title_score, {profit, GradeLetter(grade)});
}

std::string LnFormat::Place(int32_t place) { return engine::FormatComposite("{0}.", {place}); }

}  // namespace game
