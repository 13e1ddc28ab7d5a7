#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::RunGame;
using e2e::RunResult;

// The days the run showed, in order, from its "day D: ..." lines.
std::vector<int> Days(const std::string& output) {
    std::vector<int> days;
    const std::regex line(R"(\] day ([0-9]+): quota )");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
        days.push_back(std::stoi((*it)[1].str()));
    return days;
}

// The main job twice on one data directory: the first run plays a day from a new game and saves,
// the second continues from the saved day instead of starting again.
TEST(GameProgramContinue, ASecondRunContinuesTheSavedGame) {
    harness::TempDirectory data("e2e-continue");
    const std::string args =
        "--script scripts/PressPlay --days 1 --seconds 3600 --data-dir " + data.Path().string();

    const RunResult first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<int> firstDays = Days(first.output);
    ASSERT_GE(firstDays.size(), 2u) << first.output;
    EXPECT_EQ(firstDays.front(), 1) << "a new game starts on day 1\n" << first.output;
    EXPECT_NE(first.output.find("day changed (1 of 1)"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("saved: day 2"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;

    const RunResult second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::vector<int> secondDays = Days(second.output);
    ASSERT_FALSE(secondDays.empty()) << second.output;
    EXPECT_EQ(secondDays.front(), 2) << "the saved day goes on\n" << second.output;
    EXPECT_NE(second.output.find("saved: day 3"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("[error]"), std::string::npos) << second.output;
}

}  // namespace
