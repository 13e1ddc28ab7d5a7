#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "GameRunner.h"
#include "allocations/AllocationCounter.h"
#include "harness/GameHarness.h"
#include "harness/TempDirectory.h"

namespace {

// Keeps the play log's day and save lines and drops the rest, so that the log of a long run does
// not itself fill the heap the test watches.
class DayLines final : public std::streambuf {
public:
    std::vector<std::string> lines;

protected:
    int overflow(int c) override {
        if (c == '\n') {
            if (std::regex_search(_line, kKept)) lines.push_back(_line);
            _line.clear();
        } else if (c != EOF) {
            _line.push_back(static_cast<char>(c));
        }
        return c;
    }

private:
    const std::regex kKept{R"(\] (day [0-9]+:|saved: ))"};
    std::string _line;
};

int64_t LiveObjects() {
    const allocations::AllocationTotals totals = allocations::AllocationCounter::Snapshot();
    return static_cast<int64_t>(totals.allocations) - static_cast<int64_t>(totals.frees);
}

void Rewrite(const std::filesystem::path& file, const std::string& field, const std::string& value) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::regex number("\"" + field + "\": [0-9.]+");
    ASSERT_TRUE(std::regex_search(text.str(), number)) << file << " has no " << field;
    const std::string json = std::regex_replace(text.str(), number, "\"" + field + "\": " + value);
    std::ofstream(file, std::ios::trunc) << json;
}

// The assets with a mission that lasts past a week, so an idle crew is never fired, and a clock
// ten times as fast, so the week is 170,000 frames and not 1.7 million.
std::filesystem::path LongMissionAssets(const harness::TempDirectory& folder) {
    const std::filesystem::path root = folder.Path() / "assets";
    std::filesystem::copy(harness::AssetsDirectory(), root, std::filesystem::copy_options::recursive);
    Rewrite(root / "data" / "MissionSystemData.json", "deadline", "9");
    Rewrite(root / "data" / "MissionSystemData.json", "maxDeadline", "9");
    Rewrite(root / "data" / "WeatherSystemData.json", "timeSpeed", "0.3");
    return root;
}

// A week of game days in fast-forward with nobody at the controls: each day starts at midnight
// with the mission's numbers exact, each is saved, and the heap ends where the second day left it.
TEST(LongRun, AnIdleWeekKeepsItsDaysExactAndItsHeapFlat) {
    harness::TempDirectory folder("long-run");
    app::RunnerOptions options;
    options.dataDirectory = folder.Path() / "data";
    options.assetsDirectory = LongMissionAssets(folder);
    options.script = "scripts/PressPlay";
    options.days = 7;
    DayLines log;
    std::ostream out(&log);
    app::GameRunner runner(options, out);
    ASSERT_TRUE(runner.Start());

    int64_t liveAfterFirstDay = -1;
    while (!runner.IsOver()) {
        runner.Frame();
        if (liveAfterFirstDay < 0 && log.lines.size() >= 3) liveAfterFirstDay = LiveObjects();
    }
    const int64_t liveAtTheEnd = LiveObjects();
    EXPECT_EQ(runner.Finish(), 0);

    std::vector<std::string> days;
    std::vector<std::string> saves;
    for (const std::string& line : log.lines)
        (line.find("] saved: ") == std::string::npos ? days : saves)
            .push_back(line.substr(line.find("] ") + 2));
    ASSERT_EQ(days.size(), 8u);
    for (int day = 1; day <= 8; ++day) {
        EXPECT_EQ(days[day - 1], "day " + std::to_string(day) + ": quota 120, profit 0, days left " +
                                     std::to_string(10 - day));
        if (day > 1)
            EXPECT_EQ(saves[day - 2], "saved: day " + std::to_string(day) + ", days left " +
                                          std::to_string(10 - day) +
                                          ", profit 0 of 120, wallet 0, clock 00:00");
    }
    // What a day leaves behind (saves, log lines, sounds, paths) is given back by the next.
    EXPECT_LT(liveAtTheEnd - liveAfterFirstDay, 500) << "objects still allocated after six more days";
}

}  // namespace
