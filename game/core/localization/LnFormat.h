#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>

namespace game {

// The display strings of numbers (money, percents, clock time, quota, days, grades), on the
// word table where a text is involved.
class LnFormat {
public:
    // Grade number to letter; any other number shows as the letter of grade 0.
    static const std::map<int32_t, std::string> Grades;

    static std::string Error(const std::string& message);
    static std::string Error(const std::exception& exception);
    static std::string Weight(float value);
    static std::string Income(int32_t value);
    static std::string LevelNum(int32_t value);
    static std::string Money(int32_t value);
    static std::string CurrentMaxIntValues(float current, float max);
    static std::string FullAdrenaline(float max);
    static std::string Percents(float value);
    static std::string EventStatLevel(const std::string& stats, int32_t level);
    static std::string Time(int32_t hours, int32_t minutes);
    static void TimeInto(std::string& out, int32_t hours, int32_t minutes);
    static std::string Quota(int32_t current, int32_t max);
    static std::string Duty(int32_t days);
    static std::string DaysLeft(int32_t days);
    static std::string DaysValue(int32_t days);
    static std::string Day(int32_t day);
    static std::string GradeScore(int32_t profit, int32_t grade);
    static std::string Place(int32_t place);

    static const std::string& GradeLetter(int32_t grade);
};

}  // namespace game
